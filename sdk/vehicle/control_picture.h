#pragma once
// The on-screen controls draw as pictures: they take the picture's scene
// fields ("image", "anchor", "offset", "size", "stretch", "color").

#include <functional>

#include "engine/core/type_registry.h"
#include "engine/ui/picture.h"

namespace sdk::vehicle {

template <class T>
void describe_control_picture(engine::TypeBuilder<T>& type) {
  engine::UiElement::describe_base(type);
  type.field("image", std::function<void(T&, const engine::FieldReader&)>([](T& control, const engine::FieldReader& r) {
               control.image = engine::read_picture_file(r);
             }));
}

}  // namespace sdk::vehicle

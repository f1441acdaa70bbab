#pragma once
// The on-screen controls draw as pictures: they take the picture's scene
// fields ("image", "anchor", "offset", "size", "stretch", "color") and
// "pressedImage". A control looks pressed whenever it acts, whether a finger,
// the mouse, a key or the autopilot works it (the vehicle controller says so
// after every update): drawn from its "pressedImage" when it has one (a
// picture of its own, copied as the released one is: a tinted copy costs
// several times a plain one), otherwise with its colour darkened.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/picture.h"

namespace sdk::vehicle {

class ControlPicture : public engine::Picture {
 public:
  std::string pressed_image;  // none: pressed, the colour is darkened

  bool shown_pressed() const { return shown_pressed_; }
  void show_pressed(bool pressed) {
    if (pressed == shown_pressed_) return;
    if (!pressed_image.empty()) {
      if (pressed) released_image_ = image;
      image = pressed ? pressed_image : released_image_;
    } else if (pressed) {
      released_color_ = color;
      color = {static_cast<std::uint8_t>(color.r * 11 / 20), static_cast<std::uint8_t>(color.g * 11 / 20),
               static_cast<std::uint8_t>(color.b * 11 / 20), color.a};
    } else {
      color = released_color_;
    }
    shown_pressed_ = pressed;
  }
  void on_disable() override { show_pressed(false); }
  // A finger that goes down on the control works it until it goes up.
  bool follows_pointer() const override { return in_use(); }
  // Shown and working in the current control mode.
  virtual bool in_use() const { return active_and_enabled(); }

 private:
  bool shown_pressed_ = false;
  engine::Color released_color_;
  std::string released_image_;
};

template <class T>
void describe_control_picture(engine::TypeBuilder<T>& type) {
  engine::UiElement::describe_base(type);
  type.field("image", std::function<void(T&, const engine::FieldReader&)>([](T& control, const engine::FieldReader& r) {
               control.image = engine::read_picture_file(r);
             }))
      .field("pressedImage",
             std::function<void(T&, const engine::FieldReader&)>([](T& control, const engine::FieldReader& r) {
               control.pressed_image = engine::read_picture_file(r);
             }));
}

}  // namespace sdk::vehicle

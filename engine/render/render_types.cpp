#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/shape.h"

namespace engine {

void register_render_types(TypeRegistry& types) {
  Shape::describe(types);
  Camera::describe(types);
}

}  // namespace engine

/*
 * Passes one registry to each component class's static describe; a class without a line here is
 * not registered by this call.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/shape.h"
#include "engine/render/sprite.h"
#include "engine/render/tile_layer.h"

namespace engine {

void register_render_types(TypeRegistry& types) {
  Shape::describe(types);
  Sprite::describe(types);
  TileLayer::describe(types);
  Camera::describe(types);
  ParticleEmitter::describe(types);
}

}  // namespace engine

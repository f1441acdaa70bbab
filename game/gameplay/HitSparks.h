#pragma once
// Sparks where the bus hits a hazard (an object tagged "health", the same
// touches its hearts count): a burst of the "sparks" emitter on the side of
// what it hit that faces the bus, thrown out to that side of the bus (ahead
// when it hit head on; the emitter's spread is the cone round that way). It sits on each bus; what the sparks
// look like is the emitter's, in the scene.
//
//   {"type": "HitSparks", "sparks": "Effects/Sparks"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleEmitter;
class TypeRegistry;
}  // namespace engine

namespace game {

class HitSparks : public engine::Component {
 public:
  engine::Ref<engine::ParticleEmitter> sparks;

  void on_contact(engine::Object& other) override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

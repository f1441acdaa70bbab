#pragma once
// A person's steps: while their object moves (a path follower walking them,
// an animation carrying them) the sprite plays its "walk" animation and faces
// the way they go; standing still it shows its "idle" one.
//
//   {"type": "WalkCycle", "sprite": "Man3/Body"}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Sprite;
class TypeRegistry;
}  // namespace engine

namespace game {

class WalkCycle : public engine::Component {
 public:
  engine::Ref<engine::Sprite> sprite;

  // Slower than this (m/s) counts as standing.
  static constexpr float kWalkingFrom = 0.2f;

  void on_enable() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  engine::Vec2 last_{};
  bool placed_ = false;
};

}  // namespace game

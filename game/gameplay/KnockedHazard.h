#pragma once
// A hazard the bus can knock aside (a light body beside its "health" tag):
// its first touch is a hit, and from the frame after it the hazard is tagged
// "knocked", so the bumps as it tumbles away count no more hits.
//
//   {"type": "KnockedHazard"}   beside a RigidBody and a collider, on an object tagged "health"

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class KnockedHazard : public engine::Component {
 public:
  bool knocked() const { return knocked_; }

  void on_contact(engine::Object& other) override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  bool touched_ = false;
  bool knocked_ = false;
};

}  // namespace game

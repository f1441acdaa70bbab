#pragma once
// The hearts of the HUD, drawn from the hits this bus has taken: one heart
// goes grey at each touch of a hazard, so after the third hit none is red.
// It sits on each bus beside its mission script and counts the same contacts
// (objects tagged "health"); the heart bars the script switches are only
// markers. The HitSignal beside it sounds each hit and flashes the heart lost.
//
//   {"type": "HitHearts", "hearts": ["Canvas/HUD/Hearts/Heart0", ...], "full": "#e53935", "empty": "#5f5f5f"}

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
class UiElement;
}  // namespace engine

namespace game {

class HitHearts : public engine::Component {
 public:
  engine::RefList<engine::UiElement> hearts;  // left to right
  engine::Color full{229, 57, 53, 255};
  engine::Color empty{95, 95, 95, 255};

  int hits() const { return hits_; }

  void on_start() override;
  void on_contact(engine::Object& other) override;

  static void describe(engine::TypeRegistry& types);

 private:
  void show_hits();
  int hits_ = 0;
};

}  // namespace game

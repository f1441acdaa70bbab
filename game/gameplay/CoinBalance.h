#pragma once
// A label that shows the saved coin balance as it is now, read from the
// settings store every frame (the complete panel's "Balance" line): the
// HUD's coin counter is refreshed only at the level flow's own points.
//
//   {"type": "CoinBalance", "format": "Balance: {} coins"}   beside a Label

#include <string>

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CoinBalance : public engine::Component {
 public:
  std::string format = "{}";  // "{}" stands for the balance

  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

#pragma once
// A label that shows the saved coin balance as it is now, read from the
// settings store every frame: the complete panel's "Balance" line, and the
// HUD's coin counter (which the level flow also refreshes at its own points),
// so no frame shows a balance other than the stored one.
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

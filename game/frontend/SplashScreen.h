#pragma once
// The first screen of the app: holds the splash for 6 s, then routes the
// first run to the profile screen and every later run to the main menu.

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SplashScreen : public engine::Component {
 public:
  void on_start() override;
  engine::Sequence loadingdelay();

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

#pragma once
// The banner host: on a screen or panel object, asks for the top-left and
// bottom-left banners and an interstitial each time the object is shown, and
// hides the two banners each time it is hidden.

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class adscontroller : public engine::Component {
 public:
  void on_enable() override;
  void on_disable() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

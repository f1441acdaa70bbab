#pragma once
// Starts crash reporting when its scene starts: once the reporting service
// has checked its dependencies, uncaught exceptions and fatal signals are
// reported as fatal crashes.

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CrashlyticsInit : public engine::Component {
 public:
  void on_start() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

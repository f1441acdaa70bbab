#pragma once
// Hides other parts of the screen while its own object is shown, and gives
// them back as they were when it closes: the pause panel takes the steering
// controls away while the medium rectangle ad it brings lies where they are.
//
//   {"type": "HidesWhileShown", "targets": ["Canvas/DrivingControls/Steering"]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class HidesWhileShown : public engine::Component {
 public:
  engine::RefList<engine::Object> targets;

  void on_enable() override;
  void on_disable() override;

  static void describe(engine::TypeRegistry& types);

 private:
  std::vector<bool> were_shown_;  // each target's own switch when this opened
};

}  // namespace game

#pragma once
// The settings panel's camera switch: the top-down view or the heading-up
// chase view, kept in the settings store ("MyCamera": 0 top-down, 1 chase)
// like the control mode, and put in force at the scene's start.
//
//   {"type": "CameraChoice"}   "onClick": {"target": "GameManager", "component": "CameraChoice", "operation": "Chase"}

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CameraChoice : public engine::Component {
 public:
  void on_start() override;
  void TopDown();
  void Chase();

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

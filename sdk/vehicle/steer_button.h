#pragma once
// An on-screen steering button (touch-button mode): full lock to its side
// while a pointer is down on it. Scene fields: the picture fields ("image", placement, "color").

#include "sdk/vehicle/control_picture.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class SteerButton : public ControlPicture {
 public:
  // True only in touch-button mode.
  bool in_use() const override;
  bool pressed() const;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace sdk::vehicle

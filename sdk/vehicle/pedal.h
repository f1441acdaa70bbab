#pragma once
// An on-screen pedal (both control modes), pressed while the pointer that
// went down on it stays down, wherever it slides. Scene fields: the picture fields ("image", placement, "color").

#include "sdk/vehicle/control_picture.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class Pedal : public ControlPicture {
 public:
  bool pressed() const;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace sdk::vehicle

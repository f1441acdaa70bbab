#pragma once
// An on-screen pedal (both control modes), pressed while a pointer is down on
// it. Scene fields: the picture fields ("image", placement, "color").

#include "engine/ui/picture.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class Pedal : public engine::Picture {
 public:
  bool pressed() const;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace sdk::vehicle

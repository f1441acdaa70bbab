#pragma once
// Keeps its object on the first active object of a list, after every update:
// the driving camera sits on whichever of the six buses is being driven.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class TypeRegistry;

class Tracker : public Component {
 public:
  // Scene fields: "targets" (object paths), "rotation" (turn with the target too).
  RefList<Object> targets;
  bool rotation = false;

  void on_enable() override { follow(); }
  void on_late_update() override { follow(); }

  static void describe(TypeRegistry& types);

 private:
  void follow();
};

}  // namespace engine

#pragma once
// Keeps each object of "targets" shown exactly while the object at the same
// position of "sources" is shown, after every update: a panel that shows the
// figures of whichever vehicle is on display.
//
//   {"type": "VisibilityLink", "sources": ["Bus0", "Bus1"], "targets": ["Specs/Bus0", "Specs/Bus1"]}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class TypeRegistry;

class VisibilityLink : public Component {
 public:
  RefList<Object> sources;
  RefList<Object> targets;

  void on_enable() override { follow(); }
  void on_late_update() override { follow(); }

  static void describe(TypeRegistry& types);

 private:
  void follow();
};

}  // namespace engine

#pragma once
// Passes a control's operation on to the one active object among several.
// The gameplay scene has six buses, each with its own mission script, and
// only the one being driven is active: its buttons call "Call" of a Relay
// that lists the six, with the operation's name as the argument.
//
//   {"type": "Relay", "targets": ["Buses/CityBus", "Buses/Coach"], "component": "Player"}
//   "onClick": {"target": "BusControls", "operation": "Call", "arg": "startb"}

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class TypeRegistry;

class Relay : public Component {
 public:
  // Scene fields: "targets" (object paths), "component" (a type name).
  RefList<Object> targets;
  std::string component;

  // Calls `operation` on `component` of the first target active in the
  // scene. With no target active nothing happens; a target without that
  // component or operation is a fault of the scene, reported as such.
  void Call(const std::string& operation);
  // The component Call would reach now, or nullptr.
  Component* current() const;

  static void describe(TypeRegistry& types);
};

}  // namespace engine

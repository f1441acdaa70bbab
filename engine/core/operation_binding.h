#pragma once
// A call of an operation by name, as a scene binds it and the engine runs it.

#include <string>
#include <variant>

namespace engine {

class Component;
class Object;

// A call of an operation bound in a scene file: a button's press, a toggle.
//   "onClick": {"target": "Canvas/Manager", "component": "GameManager",
//               "operation": "Selectlevel", "arg": 3}
// "component" may be left out when the target has one component with that
// operation; "arg" is an integer, number, string or object path.
struct OperationBinding {
  Component* target = nullptr;
  std::string operation;
  std::variant<std::monostate, int, float, std::string, Object*> arg;
  explicit operator bool() const { return target != nullptr; }
};

using OperationArg = std::variant<std::monostate, int, float, std::string, Object*>;

}  // namespace engine

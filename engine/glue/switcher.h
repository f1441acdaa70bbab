#pragma once
// Shows and hides scene objects from a control: a button that closes a panel
// and shows the driving controls binds to "Apply" of a Switcher that lists
// them. "Show" and "Hide" switch the Switcher's own object. "then" is an
// operation called after the switching, for a control that also starts
// something (the start button hides itself and starts the drive).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {

class Object;
class TypeRegistry;

class Switcher : public Component {
 public:
  // Scene fields: "hide" and "show", lists of object paths; "then", an
  // operation binding.
  RefList<Object> hide;
  RefList<Object> show;
  OperationBinding then;

  // Hides every object of `hide`, shows every object of `show`, then calls `then`.
  void Apply();
  void Show();
  void Hide();

  static void describe(TypeRegistry& types);
};

}  // namespace engine

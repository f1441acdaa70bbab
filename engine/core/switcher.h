#pragma once
// Shows and hides scene objects from a control: a button that closes a panel
// and shows the driving controls binds to "Apply" of a Switcher that lists
// them. "Show" and "Hide" switch the Switcher's own object.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class TypeRegistry;

class Switcher : public Component {
 public:
  // Scene fields: "hide" and "show", lists of object paths.
  RefList<Object> hide;
  RefList<Object> show;

  // Hides every object of `hide`, then shows every object of `show`.
  void Apply();
  void Show();
  void Hide();

  static void describe(TypeRegistry& types);
};

}  // namespace engine

/*
 * Switches lists of objects off and on and then calls a bound operation, or switches its own
 * object.
 */
#include "engine/glue/switcher.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

void Switcher::Apply() {
  // Hiding comes first, so an object in both lists ends up shown, and `then` runs with the
  // switching done.
  for (int i = 0; i < hide.size(); ++i) hide[i].set_active(false);
  for (int i = 0; i < show.size(); ++i) show[i].set_active(true);
  if (then) engine().call(then);
}

void Switcher::Show() { object().set_active(true); }

void Switcher::Hide() { object().set_active(false); }

void Switcher::describe(TypeRegistry& types) {
  types.add<Switcher>("Switcher")
      .field("hide", &Switcher::hide)
      .field("show", &Switcher::show)
      .field("then", &Switcher::then)
      .operation("Apply", &Switcher::Apply)
      .operation("Show", &Switcher::Show)
      .operation("Hide", &Switcher::Hide);
}

}  // namespace engine

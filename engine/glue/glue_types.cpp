/*
 * Enters the four glue component types in a registry by running each one's describe, which names
 * its fields and operations.
 */
#include "engine/glue/glue_types.h"

#include "engine/glue/relay.h"
#include "engine/glue/switcher.h"
#include "engine/glue/tracker.h"
#include "engine/glue/visibility_link.h"

namespace engine {

void register_glue_types(TypeRegistry& types) {
  Switcher::describe(types);
  Relay::describe(types);
  Tracker::describe(types);
  VisibilityLink::describe(types);
}

}  // namespace engine

/*
 * Copies the active flag of each source to the target at the same index.
 */
#include "engine/glue/visibility_link.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

void VisibilityLink::follow() {
  // Entries of the longer list without a partner are left alone.
  const std::size_t pairs = std::min(sources.raw_all().size(), targets.raw_all().size());
  for (std::size_t i = 0; i < pairs; ++i) {
    Object* source = sources.raw(i);
    Object* target = targets.raw(i);
    if (source == nullptr || target == nullptr) continue;
    // Compares the objects' own flags, not their parents', and calls set_active only on a change.
    if (target->active_self() != source->active_self()) target->set_active(source->active_self());
  }
}

void VisibilityLink::describe(TypeRegistry& types) {
  types.add<VisibilityLink>("VisibilityLink")
      .field("sources", &VisibilityLink::sources)
      .field("targets", &VisibilityLink::targets);
}

}  // namespace engine

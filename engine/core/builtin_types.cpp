#include "engine/core/builtin_types.h"

#include "engine/core/switcher.h"
#include "engine/core/type_registry.h"

namespace engine {

// One line per engine component type.
void register_engine_types(TypeRegistry& types) { Switcher::describe(types); }

}  // namespace engine

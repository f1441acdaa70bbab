#include "engine/core/builtin_types.h"

#include "engine/core/type_registry.h"

namespace engine {

// One line per engine component type.
void register_engine_types(TypeRegistry& types) { (void)types; }

}  // namespace engine

#pragma once
// The component types of engine/glue/: scene-glue components: switching, relaying and following objects.

namespace engine {

class TypeRegistry;

void register_glue_types(TypeRegistry& types);

}  // namespace engine

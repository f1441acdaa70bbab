#pragma once
// The component types of engine/ui/: user-interface components.

namespace engine {

class TypeRegistry;

void register_ui_types(TypeRegistry& types);

}  // namespace engine

#pragma once
// The component types of engine/render/: drawn components.

namespace engine {

class TypeRegistry;

void register_render_types(TypeRegistry& types);

}  // namespace engine

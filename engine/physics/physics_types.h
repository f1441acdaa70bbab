#pragma once
// The component types of engine/physics/: bodies and colliders.

namespace engine {

class TypeRegistry;

void register_physics_types(TypeRegistry& types);

}  // namespace engine

#pragma once
// The component types of engine/animation/: animated objects.

namespace engine {

class TypeRegistry;

void register_animation_types(TypeRegistry& types);

}  // namespace engine

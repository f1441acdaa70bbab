#pragma once
namespace engine {
class TypeRegistry;
// Registers the component types of every engine module.
void register_engine_types(TypeRegistry& types);
}  // namespace engine

#pragma once
// The component types of engine/path/: objects that walk a laid-out path.

namespace engine {

class TypeRegistry;

void register_path_types(TypeRegistry& types);

}  // namespace engine

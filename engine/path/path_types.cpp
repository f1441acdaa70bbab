/*
 * Adds the path components to the type registry through their own describe.
 */
#include "engine/path/path_types.h"

#include "engine/path/path_follower.h"

namespace engine {

void register_path_types(TypeRegistry& types) { PathFollower::describe(types); }

}  // namespace engine

#include "game/game_types.h"

#include "engine/core/type_registry.h"

namespace game {

// One line per game component type.
void register_game_types(engine::TypeRegistry& types) {
  (void)types;
}

}  // namespace game

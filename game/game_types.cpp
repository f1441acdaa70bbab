#include "game/game_types.h"

#include "engine/core/type_registry.h"
#include "game/foundation/AutoTypeText.h"
#include "game/foundation/Loading.h"
#include "game/frontend/SplashScreen.h"

namespace game {

// One line per game component type.
void register_game_types(engine::TypeRegistry& types) {
  Loading::describe(types);
  AutoTypeText::describe(types);
  SplashScreen::describe(types);
}

}  // namespace game

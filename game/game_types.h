#pragma once
namespace engine {
class TypeRegistry;
}
namespace game {
// Registers every component type of the game.
void register_game_types(engine::TypeRegistry& types);
}  // namespace game

#pragma once
// The scenes the game's code names: the splash scene first in the scene list,
// and the scenes it loads by name. A scene list that lacks one of them is a
// load error at start, not a screen that never comes.

#include <array>

namespace game::scenes {

inline constexpr const char* Splash = "Splash";
inline constexpr const char* UserProfile = "UserProfile";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Garage = "Garage";
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* GameManager = "GameManager";

inline constexpr std::array LoadedByName{UserProfile, MainMenu, Garage, LevelSelection, GameManager};

}  // namespace game::scenes

#pragma once
// Every key the game keeps in the settings store, and the keys built from a
// prefix and a 0-based index in plain decimal ("level0", "Vehicle5").

#include <string>

namespace game::keys {

inline constexpr const char* firsttime = "firsttime";
inline constexpr const char* playername = "playername";
inline constexpr const char* avatar = "avatar";
inline constexpr const char* TotalCash = "TotalCash";
inline constexpr const char* sound = "sound";
inline constexpr const char* MyControl = "MyControl";
// The driving camera: 0 top-down, 1 chase (heading up).
inline constexpr const char* MyCamera = "MyCamera";
inline constexpr const char* Music = "Music";

inline std::string level(int index) { return "level" + std::to_string(index); }
inline std::string Vehicle(int index) { return "Vehicle" + std::to_string(index); }

}  // namespace game::keys

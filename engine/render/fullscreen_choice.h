#pragma once
// Whether the desktop window fills the screen is the player's choice (F11,
// Alt+Enter), kept in the settings store for the next start under an engine
// key of its own: 1 fullscreen, 0 windowed.

#include <string_view>

namespace engine {

class Diagnostics;
class SettingsStore;

inline constexpr std::string_view kFullscreenKey = "window.fullscreen";

// The kept choice. Missing means windowed; a text or a number other than 0
// and 1 (a damaged value) means windowed too, said in one diagnostic line,
// and the value stays as it is until the player chooses again.
bool kept_fullscreen_choice(const SettingsStore& settings, Diagnostics& diagnostics);
void keep_fullscreen_choice(SettingsStore& settings, bool fullscreen);

}  // namespace engine

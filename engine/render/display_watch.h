#pragma once
// The window's display can go away under the game: the window destroyed by
// another program, or the X server gone. The X library ends the process on
// either by default (exit 1: the settings store never closed, the event log
// cut off); watched, they become a reason for the frame loop to end the
// clean way.

#include <string>

struct SDL_Window;

namespace engine {

enum class DisplayLoss { Intact, WindowDestroyed, DisplayGone };

// Starts watching the display of `window` (X11; on others nothing is watched).
void watch_display(SDL_Window* window);
DisplayLoss display_loss();

}  // namespace engine

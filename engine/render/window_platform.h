#pragma once
// Where the game window lives. On a desktop the game chooses the window's
// first size, opens it at the display's pixel density and switches
// fullscreen on F11 and Alt+Enter; in the browser the page owns the canvas's
// size, density and fullscreen.

namespace engine {

bool window_on_a_desktop();

}  // namespace engine

#pragma once
// In the browser SDL's own window frame has the canvas's CSS size however
// dense the screen is, so a phone would show a third of its pixels. There the
// game draws off-screen at the canvas's pixel size and hands each frame to
// the page instead.

struct SDL_Surface;

namespace engine {

// True where the window is a page's canvas (the browser).
bool frames_go_to_canvas();

// Offers `frame` (32 bits a pixel, ARGB8888: bytes B, G, R, A) to the page's
// canvas.
// True when the page took it: the page copies its pixels out while the game
// goes on, so the next frame must be drawn into other pixels. False when the
// page is still putting the last frame up: the frame is not shown.
bool put_frame_on_canvas(const SDL_Surface& frame);

}  // namespace engine

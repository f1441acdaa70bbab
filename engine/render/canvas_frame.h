#pragma once
// In the browser SDL's own window frame has the canvas's CSS size however
// dense the screen is, so a phone would show a third of its pixels. There the
// game draws off-screen at the canvas's pixel size and hands each frame to
// the page instead.

struct SDL_Surface;

namespace engine {

// True where the window is a page's canvas (the browser).
bool frames_go_to_canvas();

// Shows `frame` (32 bits a pixel, bytes R, G, B, A) on the page's canvas.
void put_frame_on_canvas(const SDL_Surface& frame);

}  // namespace engine

#pragma once
// Translucent draws blended straight into the frame SDL's software renderer
// draws into, by our own routines (pixel_blend), to the byte as SDL would
// draw them there, several times faster (engine internals only).

#include <SDL.h>

namespace engine {

// Fills `at` with `colour` in SDL's blend mode "blend", taking the pixels and
// clip as SDL's software renderer takes them (`renderer` drawing into
// `frame`, see FramePixels). False, drawing nothing, when SDL is to draw it:
// another renderer, a texture as the target, another pixel format.
bool blend_fill_into_frame(SDL_Renderer* renderer, SDL_Surface* frame, const SDL_FRect& at, SDL_Color colour);

}  // namespace engine

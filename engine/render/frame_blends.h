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

// Copies `texture` to `to`, a rectangle of its size, from `pixels` (its
// pixels, ARGB8888, kept beside it), as SDL's software renderer would copy it
// there, clipped as it clips: when its blend mode is "blend" and it has no
// colour or alpha modulation. False, drawing nothing, when SDL is to draw it
// (as above, with no pixels, or on other processors than x86, where SDL's
// blend of a picture is not the one our routine makes).
bool blend_copy_into_frame(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, const SDL_Surface* pixels,
                           const SDL_FRect& to);

}  // namespace engine

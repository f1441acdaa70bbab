#include <SDL.h>
#include <emscripten.h>

#include "engine/render/canvas_frame.h"

// The page (web/page.js) copies the frame's rows out of the game's memory and
// puts them on its canvas. The body is JavaScript.
// clang-format off
EM_JS(int, busline_put_frame, (const void* pixels, int w, int h, int pitch), {
  return Module.putFrame(wasmMemory.buffer, pixels, w, h, pitch) ? 1 : 0;
});
// clang-format on

namespace engine {

bool frames_go_to_canvas() { return true; }

bool put_frame_on_canvas(const SDL_Surface& frame) {
  return busline_put_frame(frame.pixels, frame.w, frame.h, frame.pitch) != 0;
}

}  // namespace engine

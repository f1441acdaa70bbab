#include <SDL.h>
#include <emscripten.h>

#include "engine/render/canvas_frame.h"

// The frame's rows copied into the canvas's image, which is put on the
// canvas whole. The body is JavaScript.
// clang-format off
EM_JS(void, busline_put_frame, (const void* pixels, int w, int h, int pitch), {
  var canvas = Module.canvas;
  var kept = Module.canvasFrame;
  if (!kept || kept.canvas !== canvas || kept.image.width !== w || kept.image.height !== h) {
    var context = canvas.getContext("2d", { alpha: false });
    kept = Module.canvasFrame = { canvas: canvas, context: context, image: context.createImageData(w, h) };
  }
  var bytes = kept.image.data;
  if (pitch === w * 4) {
    bytes.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
  } else {
    for (var y = 0; y < h; y++) bytes.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + w * 4), y * w * 4);
  }
  kept.context.putImageData(kept.image, 0, 0);
});
// clang-format on

namespace engine {

bool frames_go_to_canvas() { return true; }

void put_frame_on_canvas(const SDL_Surface& frame) { busline_put_frame(frame.pixels, frame.w, frame.h, frame.pitch); }

}  // namespace engine

#include "engine/render/canvas_frame.h"

namespace engine {

// A desktop window takes the frame at its own pixel size.
bool frames_go_to_canvas() { return false; }

bool put_frame_on_canvas(const SDL_Surface&) { return false; }

}  // namespace engine

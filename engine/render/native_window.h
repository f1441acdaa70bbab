#pragma once
// The SDL window behind a Window, for the renderer (engine internals only).

struct SDL_Window;

namespace engine {
class Window;
SDL_Window* native_window(Window& window);
}  // namespace engine

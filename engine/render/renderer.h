#pragma once
// The renderer: each frame the world through the cameras, then the UI, then
// the overlay. The same code draws into a window or, headless, into an
// off-screen surface with SDL's software renderer; frames can be saved as PNG.
//
// Headless, a frame is drawn only when it is photographed (a screenshot) or
// drawn on purpose (draw()), so tests and scripted runs stay fast.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/run_error.h"
#include "engine/render/screen.h"

namespace engine {

class Window;

class RenderError : public RunError {
 public:
  explicit RenderError(const std::string& message) : RunError(message, kExitNoDisplay) {}
};

class Renderer : public EngineModule {
 public:
  // An off-screen surface of this size (SDL's software renderer).
  static std::unique_ptr<Renderer> headless(Engine& engine, int width = static_cast<int>(kReferenceScreen.x),
                                            int height = static_cast<int>(kReferenceScreen.y));
  // Draws into the window: with SDL's software renderer (the same pixels as
  // headless, and a small footprint), or with the graphics card when gpu.
  static std::unique_ptr<Renderer> windowed(Engine& engine, Window& window, bool vsync, bool gpu);
  ~Renderer() override;

  // Draws one frame now (world, UI, overlay) and, in a window, shows it.
  void draw();
  // Saves the frame drawn at this frame's render phase (now, when called
  // after it) as a PNG. Errors name the file.
  void request_screenshot(std::filesystem::path file);
  void save_screenshot(const std::filesystem::path& file);
  // Every draw through SDL's blend path, opaque ones too, as the renderer
  // once did: the reference the pixels of the faster path are checked against.
  void set_blend_everything(bool blend);
  bool window_output() const;
  Vec2 output_size() const;
  // Frames drawn so far.
  long long frames_drawn() const { return frames_drawn_; }

  void render(Engine& engine) override;

  struct Impl;

 private:
  Renderer(Engine& engine, std::shared_ptr<Impl> impl);
  void draw_world();
  void draw_ui();
  void draw_overlay();

  Engine* engine_;
  std::shared_ptr<Impl> impl_;
  std::vector<std::filesystem::path> pending_screenshots_;
  long long frames_drawn_ = 0;
};

}  // namespace engine

#pragma once
// The renderer: each frame the world through the cameras, then the UI, then
// the overlay. The same code draws into a window or, headless, into an
// off-screen surface with SDL's software renderer; frames can be saved as PNG.
//
// Headless, a frame is drawn only when it is photographed (a screenshot) or
// drawn on purpose (draw()), so tests and scripted runs stay fast. In a
// window, a frame that would show what the last one showed is not drawn.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"
#include "engine/core/run_error.h"
#include "engine/render/screen.h"

namespace engine {

class Camera;
class Window;

// One call the renderer made to SDL, with what it takes to make it again
// without the engine: the drawing benchmark replays a recorded frame with SDL
// directly as its baseline.
struct RecordedCall {
  enum class Kind { Clear, Clip, Fill, Triangles, Text, Picture };
  struct Vertex {
    Vec2 at;
    Color color;
    Vec2 uv;
  };
  Kind kind = Kind::Fill;
  ScreenRect rect;  // the clip (empty: none), a fill, a text's or a picture's place
  Color color;      // clear and fill colour, text colour, picture tint
  // Triangles, three a triangle; a world picture's four corners (two triangles).
  std::vector<Vertex> vertices;
  std::string text;  // the text; a picture's file
  std::string font;  // empty: the game's font
  int text_px = 0;   // text height in pixels
  int wrap = 0;      // wrap width in pixels; 0: one line
  float rotation = 0.0f;
  Vec2 pivot;  // pixels from the picture's top left
};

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
  // Draws one frame as draw() does and returns the calls it made to SDL.
  std::vector<RecordedCall> record_frame();
  // Saves the frame drawn at this frame's render phase (now, when called
  // after it) as a PNG. Errors name the file.
  void request_screenshot(std::filesystem::path file);
  void save_screenshot(const std::filesystem::path& file);
  // Frames drawn as the renderer once drew them, a clear under everything and
  // every draw through SDL's blend path: the reference the pixels of the
  // faster path are checked against.
  void set_reference_drawing(bool on);
  // Translucent fills and blended copies of texts and kept pictures drawn by
  // SDL instead of blended into the frame by our own routines: the same
  // pixels, more slowly (for tests and benchmarks).
  void set_blends_by_sdl(bool on);
  // Headless: frames from now on are drawn into a surface in a desktop
  // window's pixel format (XRGB8888) instead of ARGB8888, so that a drawing
  // benchmark costs what a window's frame does.
  void draw_in_window_format();
  // How the still world (the shapes that never change: those under all the
  // others, and those over moving ones wherever no moving shape shows) is
  // drawn: from squares of it drawn once and kept when that is
  // measured cheaper than drawing it (the default), always from them, or
  // drawn every frame. The frames are the same to the pixel either way.
  enum class StillWorld { Measured, Always, Off };
  void set_still_world(StillWorld way);
  struct StillWorldFigures {
    std::size_t squares = 0;  // squares kept
    std::size_t bytes = 0;
    std::size_t shapes = 0;    // still shapes drawn into them
    std::size_t over = 0;      // of them, those drawn after a moving shape (over it)
    std::size_t areas = 0;     // areas of the last frame where moving shapes were drawn over the squares
    long long own_copies = 0;  // squares copied into the frame by the engine so far (see set_square_copies)
  };
  StillWorldFigures still_world_figures() const;
  // Who copies the still world's squares into a software frame: the engine,
  // row by row (the default), or SDL's blit. The same pixels either way.
  enum class SquareCopies { Own, Sdl };
  void set_square_copies(SquareCopies way);
  // Screen pictures kept as drawn tinted, turned or scaled (PictureCopies).
  std::size_t picture_copies_kept() const;
  // Pictures kept at their drawn size and tint, turned from there (PictureCopies).
  std::size_t pictures_kept_for_turning() const;
  // Bytes of all kept copies of pictures, the world's and the screen's (KeptCopies).
  std::size_t kept_copy_bytes() const;
  // The bytes those copies may take (KeptCopies::kCapBytes unless set).
  void set_kept_copies_cap(std::size_t bytes);
  bool window_output() const;
  Vec2 output_size() const;
  // Frames drawn so far.
  long long frames_drawn() const { return frames_drawn_; }
  // Window frames not drawn because they would have shown what the screen
  // already shows (see FrameKey).
  long long frames_kept() const;

  void render(Engine& engine) override;

  struct Impl;

 private:
  Renderer(Engine& engine, std::shared_ptr<Impl> impl);
  // Takes this frame's cameras, shapes, UI and overlay commands and writes
  // them into the frame's key; paint() draws them.
  void prepare();
  void paint();
  void find_drawables();
  void draw_world(const std::vector<Camera*>& cameras);

  Engine* engine_;
  std::shared_ptr<Impl> impl_;
  std::vector<std::filesystem::path> pending_screenshots_;
  long long frames_drawn_ = 0;
};

}  // namespace engine

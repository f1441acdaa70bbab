#pragma once
// Draw commands: what the UI widgets and the SDK stand-ins' overlay hand the
// renderer each frame, in window pixels, drawn in order. Tests read them too.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace engine {

struct DrawCommand {
  enum class Kind { FillRect, OutlineRect, Text, Picture };
  Kind kind = Kind::FillRect;
  ScreenRect rect;
  Color color;             // fill, outline or text colour; a picture's tint
  float thickness = 0.0f;  // outline width in pixels
  float text_size = 0.0f;  // text height in pixels
  TextAlign align = TextAlign::Centre;
  bool wrap = true;  // text longer than its box (or with line breaks) wraps to the box
  std::string text;  // the text; for a picture its file in assets/pictures
  std::string font;  // a file in assets/fonts; empty: the game's font
  // A picture turned, degrees clockwise on the screen, about this point of
  // its rectangle (0..1).
  float rotation = 0.0f;
  Vec2 pivot{0.5f, 0.5f};
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class DrawList {
 public:
  void fill_rect(const ScreenRect& rect, Color color);
  // Four bars inside the rectangle's edge.
  void outline_rect(const ScreenRect& rect, Color color, float thickness);
  // Text inside box: aligned across, centred down.
  void text(const ScreenRect& box, std::string_view text, Color color, float size, TextAlign align = TextAlign::Centre,
            std::string_view font = {}, bool wrap = true);
  // A picture file stretched over the rectangle, tinted, turned about the
  // pivot; drawn as the colour alone without a file or when it cannot be read.
  void picture(const ScreenRect& rect, std::string_view file, Color tint, float rotation = 0.0f,
               Vec2 pivot = {0.5f, 0.5f});

  // Size in pixels of one line of text at this height (the renderer's fonts
  // once it runs; an average width of the game's font before).
  Vec2 measure_text(std::string_view text, float size, std::string_view font = {}) const;
  using TextMeasure = std::function<Vec2(std::string_view text, float size, std::string_view font)>;
  void set_text_measure(TextMeasure measure) { measure_ = std::move(measure); }

  const std::vector<DrawCommand>& commands() const {
    commands_.resize(used_);
    return commands_;
  }
  // The commands made again every frame go into the last frame's, whose
  // texts keep their storage.
  void clear() { used_ = 0; }

 private:
  DrawCommand& add(DrawCommand::Kind kind, const ScreenRect& rect, Color color);

  // The first used_ are this frame's; those after them, storage to reuse.
  mutable std::vector<DrawCommand> commands_;
  std::size_t used_ = 0;
  TextMeasure measure_;
};

}  // namespace engine

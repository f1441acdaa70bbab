#pragma once
// A sprite: a rectangle in the world that draws one frame of an atlas
// (engine/render/atlas.h), or plays its frames as an animation.

#include <map>
#include <string>
#include <vector>

#include "engine/render/atlas.h"
#include "engine/render/shape.h"

namespace engine {

class Sprite : public Shape {
 public:
  // Scene fields: "atlas" (an *.atlas.json file in assets/pictures), "frame"
  // (the frame shown when no animation plays), "size" [w, h] (metres; left
  // out, the frame's pixels at kSpritePixelsPerMetre), "color" (a tint),
  // "layer" (as a shape's), "animations" {"walk": {"frames": [names], "fps":
  // 8, "loop": true}, ...} and "animation" (the one playing from the start),
  // "slice" [left, top, right, bottom] (pixels of the frame at 1x kept at
  // the drawings' scale whatever the size: the frame cut into nine, corners
  // kept, edges and middle stretched) and "sliceRepeat" (true: the edges and
  // the middle repeat at their own size instead; [across, down]: each way apart).
  // Operations: "Play" (an animation by name), "Show" (a still frame by name).
  static void describe(class TypeRegistry& types);

  struct Animation {
    std::vector<std::string> frames;
    float fps = 8.0f;
    bool loop = true;
  };

  void play(const std::string& animation);
  void show(const std::string& frame);
  // The animation playing, or empty while a still frame shows.
  const std::string& playing() const { return playing_; }
  // The frame drawn now.
  const std::string& frame_shown() const { return shown_; }
  bool has_animation(const std::string& name) const { return animations_.count(name) != 0; }

  void on_update() override;
  bool changes_over_time() const override { return !animations_.empty(); }

 private:
  // Checks the frames named so far against the atlas, once both are read.
  void check(const class FieldReader& reader);
  void use_frame(const std::string& name);

  const Atlas* atlas_ = nullptr;
  std::string atlas_file_;
  std::string still_;  // the "frame" field
  std::map<std::string, Animation, std::less<>> animations_;
  std::string playing_;
  std::string shown_;
  double started_ = 0.0;  // scaled time the animation began
  bool sized_ = false;    // "size" given
  Borders slice_px_;      // the "slice" field
};

// The drawings' scale: a frame of 16 pixels covers a metre.
inline constexpr float kSpritePixelsPerMetre = 16.0f;

}  // namespace engine

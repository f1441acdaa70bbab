/*
 * Draws one frame of an atlas at a time as a shape, either a still or the current step of a timed
 * animation. The scene readers fill in the atlas, slice and animations, and those that bear on the
 * frame end in check(), which tests the names known so far and puts the first frame up. From then
 * on play() and show() switch what is seen, and on_update() picks the animation's frame from the
 * time since it started. They all go through use_frame(), which writes the inherited fields that
 * the shape is drawn with.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/json_document.h"
#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"

namespace engine {

// Turns the frame's pixel rectangle into fractions of the atlas: a frame at x 64, 32 wide, in an
// atlas 256 wide spans 0.25 to 0.375. Without an atlas or a frame of that name, the current frame
// stays.
void Sprite::use_frame(const std::string& name) {
  const AtlasFrame* f = atlas_ == nullptr ? nullptr : atlas_->find(name);
  if (f == nullptr) return;
  shown_ = name;
  const auto w = static_cast<float>(atlas_->width), h = static_cast<float>(atlas_->height);
  picture_area = {static_cast<float>(f->x) / w, static_cast<float>(f->y) / h, static_cast<float>(f->x + f->w) / w,
                  static_cast<float>(f->y + f->h) / h};
  // The frame's own width, not the atlas's: the choice of the double or half size picture is
  // measured against it.
  picture_px = static_cast<float>(f->w);
  // Border fractions are of the whole atlas, while the middle is what the borders leave of this
  // frame: 48 pixels with borders of 8 and 8 leave 32. Frames may differ in size, so this is
  // redone at each switch.
  if (slice.on()) {
    const Borders& px = slice_px_;
    slice.metres = {px.left / kSpritePixelsPerMetre, px.top / kSpritePixelsPerMetre, px.right / kSpritePixelsPerMetre,
                    px.bottom / kSpritePixelsPerMetre};
    slice.picture = {px.left / w, px.top / h, px.right / w, px.bottom / h};
    slice.middle_metres = {(static_cast<float>(f->w) - px.left - px.right) / kSpritePixelsPerMetre,
                           (static_cast<float>(f->h) - px.top - px.bottom) / kSpritePixelsPerMetre};
  }
  // A size given in the scene holds for every frame; otherwise the shape takes each frame's own
  // size.
  if (!sized_)
    size = {static_cast<float>(f->w) / kSpritePixelsPerMetre, static_cast<float>(f->h) / kSpritePixelsPerMetre};
}

// Does nothing until the atlas is known. The atlas reader calls it too, so names read before the
// atlas are tested then.
void Sprite::check(const FieldReader& reader) {
  if (atlas_ == nullptr) return;
  auto missing = [&](const std::string& frame, const std::string& in) {
    reader.fail(in + "frame '" + frame + "' is not in the atlas '" + atlas_file_ +
                "'; name one of its frames or add the drawing under art/ and run python3 scripts/make_art");
  };
  // A slice must leave each frame a middle to stretch.
  auto sliced = [&](const std::string& frame, const std::string& in) {
    const AtlasFrame* f = atlas_->find(frame);
    if (f == nullptr) return missing(frame, in);
    const Borders& px = slice_px_;
    // Strictly less, so at least one pixel is left each way: a frame 32 wide passes with 16 + 15
    // and fails with 16 + 16.
    if (px.left + px.right < static_cast<float>(f->w) && px.top + px.bottom < static_cast<float>(f->h)) return;
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    reader.fail(in + "frame '" + frame + "' of the atlas '" + atlas_file_ + "' is " + n(static_cast<float>(f->w)) +
                " x " + n(static_cast<float>(f->h)) + " pixels: the \"slice\" [" + n(px.left) + ", " + n(px.top) +
                ", " + n(px.right) + ", " + n(px.bottom) +
                "] leaves it no middle; make left + right less than its width and top + bottom less than its height");
  };
  if (!still_.empty()) sliced(still_, "");
  // Every frame of every animation is tested while loading, not just the one shown first, so a
  // wrong name fails here and not in the middle of play.
  for (const auto& [name, animation] : animations_)
    for (const auto& frame : animation.frames) sliced(frame, "animation '" + name + "': ");
  // A playing animation wins over the still frame. front() needs a non-empty list, which the
  // "animations" reader ensures.
  if (!playing_.empty() && animations_.count(playing_) != 0)
    use_frame(animations_.at(playing_).frames.front());
  else if (!still_.empty())
    use_frame(still_);
}

void Sprite::play(const std::string& animation) {
  // Asking again for the animation already playing does not restart it, so a caller may ask at
  // each update.
  if (animation == playing_) return;
  if (animations_.count(animation) == 0) {
    engine().diagnostics().report("sprite on '" + object().path() + "' has no animation '" + animation + "'");
    return;
  }
  playing_ = animation;
  // on_update() counts frames from this moment.
  started_ = engine().time().time;
  use_frame(animations_.at(animation).frames.front());
}

void Sprite::show(const std::string& frame) {
  if (atlas_ == nullptr || atlas_->find(frame) == nullptr) {
    engine().diagnostics().report("sprite on '" + object().path() + "' has no frame '" + frame + "' in its atlas");
    return;
  }
  // Without this the next on_update() would put the animation's frame back. It also lets play()
  // start the same animation again from its first frame.
  playing_.clear();
  use_frame(frame);
}

void Sprite::on_update() {
  if (animations_.empty()) {
    Component::on_update();  // nothing ever moves: no more updates
    return;
  }
  // Nothing is playing, but updates go on because play() may start an animation later.
  if (playing_.empty()) return;
  const Animation& a = animations_.find(playing_)->second;
  const auto n = static_cast<long long>(a.frames.size());
  // Worked out from the clock instead of counted per update, so a slow update skips frames and the
  // speed holds. At 8 fps, 0.3 seconds gives 2.4, frame 2.
  auto i = static_cast<long long>(std::floor((engine().time().time - started_) * a.fps));
  // With 4 frames, step 10 loops to frame 2 or, without a loop, stays on the last, 3. The added n
  // keeps a negative step in range: -1 becomes 3.
  i = a.loop ? ((i % n) + n) % n : std::min(std::max(i, 0LL), n - 1);
  const std::string& frame = a.frames[static_cast<std::size_t>(i)];
  if (frame != shown_) use_frame(frame);
}

void Sprite::describe(TypeRegistry& types) {
  using Reader = std::function<void(Sprite&, const FieldReader&)>;
  types.add<Sprite>("Sprite")
      .field("atlas", Reader([](Sprite& s, const FieldReader& r) {
               r.read(s.atlas_file_);
               if (const std::string problem = asset_file_problem("pictures", s.atlas_file_); !problem.empty())
                 r.fail("atlas file '" + echoed(s.atlas_file_) + "' " + problem +
                        "; name an atlas in assets/pictures (python3 scripts/make_art writes them)");
               try {
                 // Only the address is kept, so the atlas must outlive the sprite.
                 s.atlas_ = &atlas_file(s.atlas_file_);
               } catch (const AtlasError& error) {
                 r.fail(error.what());
               }
               // All frames share these pictures; changing frame moves only the area drawn.
               s.picture = s.atlas_->picture;
               s.picture_2x = s.atlas_->picture_2x;
               s.picture_half = s.atlas_->picture_half;
               s.check(r);
             }))
      .field("frame", Reader([](Sprite& s, const FieldReader& r) {
               r.read(s.still_);
               s.check(r);
             }))
      .field("size", Reader([](Sprite& s, const FieldReader& r) {
               r.read(s.size);
               // Works on either side of the atlas: read later, the size replaces the frame's;
               // read earlier, this flag keeps use_frame() from overwriting it.
               s.sized_ = true;
             }))
      .field("slice", Reader([](Sprite& s, const FieldReader& r) {
               std::vector<float> borders;
               r.read(borders);
               // Written as a negated range so that a NaN, which fails every comparison, is
               // refused too.
               if (borders.size() != 4 ||
                   std::any_of(borders.begin(), borders.end(), [](float v) { return !(v >= 0 && v <= 4096); }))
                 r.fail("expects [left, top, right, bottom]: four pixel counts of the frame from 0 up");
               // Whole pixels, so 7.6 becomes 8.
               s.slice_px_ = {std::round(borders[0]), std::round(borders[1]), std::round(borders[2]),
                              std::round(borders[3])};
               s.slice.metres = {1, 1, 1, 1};  // on; the frame sets the sizes
               s.check(r);
             }))
      .field("sliceRepeat", Reader([](Sprite& s, const FieldReader& r) {
               const JsonValue value = r.json();
               if (value.is_boolean()) {
                 s.slice.repeat_across = s.slice.repeat_down = value.boolean();
               } else {
                 // [across, down]: a picture of stripes repeats along them and stretches the other way.
                 std::vector<bool> sides;
                 bool all_booleans = value.is_array();
                 if (value.is_array())
                   for (JsonValue side : value) {
                     all_booleans = all_booleans && side.is_boolean();
                     sides.push_back(side.is_boolean() && side.boolean());
                   }
                 if (!all_booleans || sides.size() != 2)
                   r.fail("expects true, false or [across, down] (two of true or false)");
                 s.slice.repeat_across = sides[0];
                 s.slice.repeat_down = sides[1];
               }
               // Repeating turns the slice on even without borders, so the frame is applied again
               // to work out the middle's size, then the whole frame.
               s.check(r);
             }))
      .field("color", static_cast<Color Sprite::*>(&Shape::color))
      .field("layer", static_cast<int Sprite::*>(&Shape::layer))
      .field("animations", Reader([](Sprite& s, const FieldReader& r) {
               const JsonValue list = r.json();
               if (!list.is_object()) r.fail("expects {\"name\": {\"frames\": [...], \"fps\": 8}, ...}");
               for (const auto& [name, value] : list.items()) {
                 const std::string where = "animation '" + std::string(name) + "': ";
                 if (!value.is_object()) r.fail(where + "expects {\"frames\": [...], \"fps\": 8}");
                 // "fps" and "loop" are optional and keep the Animation's defaults when left out.
                 Animation a;
                 const auto frames = value.find("frames");
                 if (!frames || !frames->is_array()) r.fail(where + "expects \"frames\": a list of frame names");
                 for (JsonValue f : *frames) {
                   if (!f.is_string()) r.fail(where + "expects frame names");
                   a.frames.emplace_back(f.text());
                 }
                 if (a.frames.empty()) r.fail(where + "has no frames; list at least one");
                 if (const auto fps = value.find("fps")) {
                   a.fps = r.number(*fps);
                   // 0 is refused because the animation would never leave its first frame.
                   if (!(a.fps > 0.0f && a.fps <= 120.0f)) r.fail(where + "expects \"fps\" from above 0 to 120");
                 }
                 if (const auto loop = value.find("loop")) {
                   if (!loop->is_boolean()) r.fail(where + "expects \"loop\": true or false");
                   a.loop = loop->boolean();
                 }
                 // Stored only once all its parts have passed.
                 s.animations_[std::string(name)] = std::move(a);
               }
               s.check(r);
             }))
      .field("animation", Reader([](Sprite& s, const FieldReader& r) {
               r.read(s.playing_);
               // Looked up at once, so "animations" must already have been read; on_update()
               // relies on the name being there.
               if (s.animations_.count(s.playing_) == 0)
                 r.fail("names the animation '" + s.playing_ + "', which \"animations\" (given before it) lacks");
               s.check(r);
             }))
      .operation("Play", &Sprite::play)
      .operation("Show", &Sprite::show);
}

}  // namespace engine

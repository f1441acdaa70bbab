/*
 * Drives an object's position, rotation, scale and zoom along keyed tracks read from JSON. The
 * readers set up in describe fill the clip and flag tables; after that, on_enable or a flag
 * turning true picks a clip through play, which rewinds the clock. on_update moves that clock on
 * and hands the time to apply, which writes the sampled values straight into the local transform
 * and the camera, over whatever was there.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/json_document.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// Reads one track: a list of [t, v] (width 1) or [t, x, y] (width 2) keys in
// time order.
std::vector<AnimationKey> read_track(JsonValue value, const std::string& where, int width, bool positive,
                                     const FieldReader& r) {
  const std::string shape = width == 1 ? "[time, value]" : "[time, x, y]";
  // An empty list is refused because read_clip calls back() on the track and sample takes its
  // first and last keys unchecked.
  if (!value.is_array() || value.empty()) r.fail(where + " expects a list of " + shape + " keys");
  std::vector<AnimationKey> keys;
  for (const JsonValue key : value) {
    if (!key.is_array() || key.size() != static_cast<std::size_t>(width + 1))
      r.fail(where + ": each key must be " + shape);
    for (const JsonValue number : key)
      if (!number.is_number()) r.fail(where + ": each key must be " + shape + " with numbers");
    AnimationKey k{r.number(key[0]), r.number(key[1]), width == 2 ? r.number(key[2]) : 0.0f};
    if (k.time < 0.0f) r.fail(where + ": key times start at 0 or later");
    // Negated rather than written as <= 0, so a NaN is refused too.
    if (positive && !(k.a > 0.0f)) r.fail(where + ": each value must be above 0");
    // Equal times pass: two keys at the same time make the value jump there.
    if (!keys.empty() && k.time < keys.back().time) r.fail(where + ": keys must be in time order");
    keys.push_back(k);
  }
  return keys;
}

AnimationClip read_clip(JsonValue value, const std::string& name, const FieldReader& r) {
  const std::string where = "clip '" + name + "'";
  if (!value.is_object()) r.fail(where + " must be an object of tracks");
  AnimationClip clip;
  float last_key = 0.0f;
  for (const auto& [key, entry] : value.items()) {
    if (key == "loop") {
      if (!entry.is_boolean()) r.fail(where + ": loop expects true or false");
      clip.loop = entry.boolean();
    } else if (key == "length") {
      if (!entry.is_number() || !(r.number(entry) > 0.0f)) r.fail(where + ": length expects seconds above 0");
      clip.length = r.number(entry);
    } else {
      std::vector<AnimationKey>* track = key == "position"   ? &clip.position
                                         : key == "rotation" ? &clip.rotation
                                         : key == "scale"    ? &clip.scale
                                         : key == "zoom"     ? &clip.zoom
                                                             : nullptr;
      if (track == nullptr)
        r.fail(where + ": unknown entry '" + std::string(key) +
               "' (use loop, length, position, rotation, scale, zoom)");
      const int width = key == "position" || key == "scale" ? 2 : 1;
      *track = read_track(entry, where + " track '" + std::string(key) + "'", width, key == "zoom", r);
      last_key = std::max(last_key, track->back().time);
    }
  }
  // With no length above 0, the clip ends at the latest key of its tracks: tracks ending at 1.5 s
  // and 2 s give 2 s. If every key is at 0 the length stays 0, and on_update finishes even a
  // looping clip on its first update.
  if (clip.length <= 0.0f) clip.length = last_key;
  return clip;
}

AnimationKey sample(const std::vector<AnimationKey>& keys, float time) {
  if (time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  // The early returns leave a time strictly between the first and last keys, so both next and the
  // key before it exist. Keys (0 s, 10) and (2 s, 20) at 0.5 s give f = 0.25 and a value of 12.5.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& key) { return t < key.time; });
  const AnimationKey& to = *next;
  const AnimationKey& from = *(next - 1);
  const float span = to.time - from.time;
  const float f = span > 0.0f ? (time - from.time) / span : 1.0f;
  return {time, from.a + (to.a - from.a) * f, from.b + (to.b - from.b) * f};
}

}  // namespace

void Animator::describe(TypeRegistry& types) {
  types.add<Animator>("Animator")
      .field("clip",
             [](Animator& animator, const FieldReader& r) {
               r.read(animator.default_clip_);
               animator.check_names(r);
             })
      .field("clips",
             [](Animator& animator, const FieldReader& r) {
               const JsonValue value = r.json();
               if (!value.is_object()) r.fail("clips expects an object of named clips");
               for (const auto& [name, clip] : value.items()) {
                 const std::string clip_name(name);
                 animator.clips_[clip_name] = read_clip(clip, clip_name, r);
               }
               animator.clips_read_ = true;
               animator.check_names(r);
             })
      .field("flags", [](Animator& animator, const FieldReader& r) {
        const JsonValue value = r.json();
        if (!value.is_object()) r.fail("flags expects an object of flag name to clip name");
        for (const auto& [flag, clip] : value.items()) {
          if (!clip.is_string()) r.fail("flag '" + std::string(flag) + "' must name a clip");
          animator.flag_clips_[std::string(flag)] = clip.text();
        }
        animator.check_names(r);
      });
}

// Fields come in any order: whichever of them comes last finds a wrong name.
void Animator::check_names(const FieldReader& r) const {
  // Names read before the clips wait for the call made once the clips are in. An object without a
  // clips field gets no check here.
  if (!clips_read_) return;
  if (!default_clip_.empty() && !clips_.contains(default_clip_))
    r.fail("the clip '" + default_clip_ + "' is not among its clips");
  for (const auto& [flag, clip] : flag_clips_)
    if (!clips_.contains(clip))
      r.fail("flag '" + flag + "' names the clip '" + clip + "', which is not among its clips");
}

void Animator::set_bool(std::string_view flag, bool value) {
  auto it = flags_.find(flag);
  const bool was = it != flags_.end() && it->second;
  flags_[std::string(flag)] = value;
  // Only a change from false to true starts a clip. Setting a true flag again does not restart it,
  // and clearing a flag does not stop it.
  if (!value || was) return;
  auto clip = flag_clips_.find(flag);
  if (clip == flag_clips_.end()) return;
  if (active_and_enabled())
    play(clip->second);
  else
    pending_ = clip->second;
}

bool Animator::get_bool(std::string_view flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

// An unknown name returns false and leaves the current clip running. A known one restarts from 0,
// even if already playing, and its first pose is applied at once rather than on the next update.
bool Animator::play(const std::string& clip) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return false;
  playing_ = clip;
  clip_time_ = 0.0f;
  finished_ = false;
  apply(it->second, 0.0f);
  return true;
}

void Animator::on_enable() {
  // A clip waiting from set_bool wins over the default, for this enabling only. It is copied
  // because pending_ is cleared before the name is used.
  std::string clip = pending_.empty() ? default_clip_ : pending_;
  pending_.clear();
  if (clip.empty()) return;
  if (!play(clip)) engine().report_fault(*this, "on_enable", "no clip named '" + clip + "'");
}

void Animator::on_update() {
  if (playing_.empty() || finished_) return;
  auto it = clips_.find(playing_);
  if (it == clips_.end()) return;
  const AnimationClip& clip = it->second;
  clip_time_ += static_cast<float>(engine().time().delta);
  float time = clip_time_;
  if (clip.loop && clip.length > 0.0f) {
    // The remainder is kept, so loops do not lose time: in a 2 s clip, reaching 2.2 s continues
    // from 0.2 s.
    clip_time_ = std::fmod(clip_time_, clip.length);
    time = clip_time_;
  } else if (clip_time_ >= clip.length) {
    // Clamped so the last pose is the one at the clip's length, however far the frame overshot.
    // Later updates then return early and leave the transform alone.
    time = clip.length;
    finished_ = true;
  }
  apply(clip, time);
}

void Animator::apply(const AnimationClip& clip, float time) {
  Transform& local = object().local();
  // A property without a track keeps its present value.
  if (!clip.position.empty()) {
    const AnimationKey k = sample(clip.position, time);
    local.position = {k.a, k.b};
  }
  if (!clip.rotation.empty()) local.rotation = sample(clip.rotation, time).a;
  if (!clip.scale.empty()) {
    const AnimationKey k = sample(clip.scale, time);
    local.scale = {k.a, k.b};
  }
  if (!clip.zoom.empty()) {
    zoom_ = sample(clip.zoom, time).a;
    if (auto* camera = object().get_component<Camera>()) {
      // The camera's own zoom is taken once, before the first change, so factors do not pile up: a
      // zoom of 10 under a steady 1.5 stays at 15 instead of growing to 22.5 on the next update.
      if (!camera_zoom_) camera_zoom_ = camera->zoom;
      camera->zoom = *camera_zoom_ * zoom_;
    }
  }
}

}  // namespace engine

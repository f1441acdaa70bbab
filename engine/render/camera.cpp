/*
 * Places a camera's view in the world, converts points between world and window pixels, and picks
 * the cameras a frame draws. The pose comes from the followed object when there is one, otherwise
 * from the camera's own object; view() bundles it with the scale and viewport centre, and
 * to_world() undoes that mapping. Cameras are gathered from the active and kept scenes, sorted by
 * depth, and reduced to one full-screen view plus the insets above it.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_element.h"

namespace engine {

void Camera::on_late_update() {
  if (!follow) return;
  const Object& target = *follow;
  // Without follow_rotation the turn is 0, so the offset stays along the world's axes and the
  // object keeps its own rotation.
  const float turn = follow_rotation ? target.rotation() : 0.0f;
  object().set_position(target.position() + rotated(follow_offset, turn));
  if (follow_rotation) object().set_rotation(turn);
}

// Reads the followed object directly, so the view is current even if that object moved after
// on_late_update() ran.
Vec2 Camera::view_position() const {
  if (follow) {
    const float turn = follow_rotation ? follow->rotation() : 0.0f;
    return follow->position() + rotated(follow_offset, turn);
  }
  return object().position();
}

float Camera::view_rotation() const {
  if (follow && follow_rotation) return follow->rotation();
  return object().rotation();
}

bool Camera::full_screen() const {
  return viewport[0] <= 0 && viewport[1] <= 0 && viewport[2] >= 1 && viewport[3] >= 1;
}

ScreenRect Camera::viewport_rect() const {
  const Vec2 screen = ui_screen_size();
  return {viewport[0] * screen.x, viewport[1] * screen.y, viewport[2] * screen.x, viewport[3] * screen.y};
}

// A viewport's height shrinks the scale with it, so an inset spans as many metres top to bottom as
// a full-screen camera of equal zoom: zoom 20, ui_scale 1.5 and height 0.25 give 7.5.
float Camera::pixels_per_metre() const { return zoom * ui_scale() * std::min(1.0f, viewport[3]); }

Vec2 Camera::to_screen(Vec2 world) const { return view().to_screen(world); }

CameraView Camera::view() const {
  const ScreenRect vp = viewport_rect();
  return {view_position(),
          Turn::by_degrees(-view_rotation()),
          pixels_per_metre(),
          {vp.x + vp.w / 2, vp.y + vp.h / 2},
          mirrored};
}

// With a 1280x720 viewport at the origin, 20 pixels per metre and no rotation, pixel (740, 260) is
// 5 m right of the eye and 5 m above it; mirrored, 5 m left. The scale must not be 0.
Vec2 Camera::to_world(Vec2 screen) const {
  const ScreenRect vp = viewport_rect();
  const float ppm = pixels_per_metre();
  const float x = (screen.x - vp.x - vp.w / 2) / ppm;
  const Vec2 v{mirrored ? -x : x, -(screen.y - vp.y - vp.h / 2) / ppm};
  return rotated(v, view_rotation()) + view_position();
}

void Camera::describe(TypeRegistry& types) {
  types.add<Camera>("Camera")
      .field("depth", &Camera::depth)
      .field("zoom", std::function<void(Camera&, const FieldReader&)>([](Camera& c, const FieldReader& r) {
               r.read(c.zoom);
               if (c.zoom <= 0) r.fail("expects a zoom above 0 (reference pixels per metre)");
             }))
      .field("follow", &Camera::follow)
      .field("followRotation", &Camera::follow_rotation)
      .field("followOffset", &Camera::follow_offset)
      .field("viewport", std::function<void(Camera&, const FieldReader&)>([](Camera& c, const FieldReader& r) {
               std::vector<float> v;
               r.read(v);
               // The size is tested first, so v[2] and v[3] are read only when they exist.
               if (v.size() != 4 || v[2] <= 0 || v[3] <= 0)
                 r.fail("expects [x, y, w, h] as fractions of the screen, w and h above 0");
               std::copy(v.begin(), v.end(), c.viewport);
             }))
      .field("background", &Camera::background)
      .field("mirrored", &Camera::mirrored)
      .field("layers", &Camera::layers);
}

bool Camera::draws_layer(int layer) const {
  if (layers.empty()) return layer < kMapLayers;
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

namespace {
void collect_cameras(const Scene& scene, std::vector<Camera*>& out) {
  scene.for_each_object([&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam != nullptr && cam->enabled()) out.push_back(cam);
  });
}
}  // namespace

std::vector<Camera*> cameras_to_draw(Engine& engine) {
  std::vector<Camera*> all;
  if (engine.has_active_scene()) collect_cameras(engine.active_scene(), all);
  collect_cameras(engine.kept_scene(), all);
  return cameras_to_draw(std::move(all));
}

std::vector<Camera*> cameras_to_draw(std::vector<Camera*> all) {
  // Stable, so cameras of equal depth keep scene order and the later of two full-screen ones wins.
  std::stable_sort(all.begin(), all.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  Camera* main = nullptr;
  for (Camera* c : all)
    if (c->full_screen()) main = c;  // the last full-screen one has the highest depth
  std::vector<Camera*> drawn;
  if (main != nullptr) drawn.push_back(main);
  // With full-screen cameras at depths 0 and 5 and insets at 3 and 7, the result is 5, then 7.
  // Without a full-screen one, every inset is drawn.
  for (Camera* c : all)
    if (!c->full_screen() && (main == nullptr || c->depth > main->depth)) drawn.push_back(c);
  return drawn;
}

Camera* active_camera(Engine& engine) {
  const auto drawn = cameras_to_draw(engine);
  return drawn.empty() || !drawn.front()->full_screen() ? nullptr : drawn.front();
}

}  // namespace engine

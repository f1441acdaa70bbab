#pragma once
// A camera: the view of the world that the screen (or a part of it) shows.
// The rendered view is the active full-screen camera with the highest depth;
// active cameras with a smaller viewport and a higher depth draw over it as
// insets (a bus mirror, a map).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/screen.h"
#include "engine/render/turn.h"

namespace engine {

class Engine;
class Object;

// Where a camera maps the world on the screen, taken once for the many
// points of a frame: the camera's to_screen, without looking again at the
// followed object, the screen size and the turn for each point.
struct CameraView {
  Vec2 eye;   // the world point at the viewport's centre
  Turn turn;  // by the camera's view rotation, backwards
  float pixels_per_metre = 1.0f;
  Vec2 centre;  // the viewport's centre in window pixels
  bool mirrored = false;

  Vec2 to_screen(Vec2 world) const {
    const Vec2 v = turn(world - eye) * pixels_per_metre;
    return {centre.x + (mirrored ? -v.x : v.x), centre.y - v.y};
  }
};

class Camera : public Component {
 public:
  // Scene fields: "depth", "zoom" (reference pixels per metre; 720 reference
  // pixels are the screen's height), "follow" (an object path or null),
  // "followRotation" (turn with the followed object), "followOffset" [x, y]
  // (metres, in the followed object's frame when turning with it),
  // "viewport" [x, y, w, h] (fractions of the screen, y down), "background",
  // "mirrored" (left and right swapped, as in a rear-view mirror), "layers"
  // (the shape layers it draws; none listed: every layer below
  // kMapLayers). Shapes on layers from kMapLayers up are marks for a map
  // camera that lists them: the route, the bus's marker.
  static void describe(class TypeRegistry& types);

  // Keeps the camera's object on the followed one.
  void on_late_update() override;

  // Where the camera looks now: its object's, or the followed object's.
  Vec2 view_position() const;
  float view_rotation() const;
  bool full_screen() const;
  // The viewport in window pixels.
  ScreenRect viewport_rect() const;
  // Window pixels per metre.
  float pixels_per_metre() const;
  // World point to window pixels, and back.
  Vec2 to_screen(Vec2 world) const;
  // The mapping to_screen makes as it stands now.
  CameraView view() const;
  Vec2 to_world(Vec2 screen) const;

  int depth = 0;
  float zoom = 20.0f;
  Ref<Object> follow;
  bool follow_rotation = false;
  Vec2 follow_offset;
  float viewport[4] = {0, 0, 1, 1};
  Color background{46, 120, 60, 255};
  bool mirrored = false;
  std::vector<int> layers;

  // Whether shapes on this layer show through this camera.
  bool draws_layer(int layer) const;
};

inline constexpr int kMapLayers = 100;

// The cameras to draw, in drawing order: the main view, then its insets.
// Empty when no camera is active.
std::vector<Camera*> cameras_to_draw(Engine& engine);
// The same from the enabled cameras of active objects, in scene order.
std::vector<Camera*> cameras_to_draw(std::vector<Camera*> enabled);
// The main view's camera, or nullptr.
Camera* active_camera(Engine& engine);

}  // namespace engine

#pragma once
// Where the world's shapes stand this frame. The shapes' objects and every
// object above them sit in one table, parents first, made again only when
// the scene's structure moves; each frame reads their transforms once, in
// table order, so a parent that many shapes share is worked out once and a
// turn's cosine and sine only when the turn changes. Points are placed with
// the arithmetic of Object::to_world, float for float.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/turn.h"

namespace engine {

class FrameKey;
class Object;
class Shape;

class ShapePlacement {
 public:
  struct Placed {
    const Shape* shape;
    int node;     // its object in the table
    int layer;    // the shape's layer this frame
    Vec2 centre;  // world position of its object
    float reach;  // world metres from the centre to its farthest point
    float grow;   // the larger of its object's world scales
    bool still;   // may be drawn once and kept (see set_moving)
  };

  // The shapes to place, in drawing order. Their objects, and the objects
  // above them, must live until the next call. A shape is still when no
  // component of its object or of an object above it changes over time.
  void set_shapes(const std::vector<const Shape*>& shapes);
  // The shape is drawn afresh every frame from now on, as long as it lives
  // (until forget_moving): it was seen to change.
  void set_moving(const Shape* shape);
  void forget_moving() { moving_.clear(); }
  // Reads every transform and places each shape, in layer order (a layer
  // changed since set_shapes moves its shape, keeping scene order within a layer).
  const std::vector<Placed>& place();
  // What the last place() found.
  const std::vector<Placed>& placed() const { return placed_; }
  // Writes what the placed shapes show into a frame's key: every object's
  // transform in the table and every field of each shape that it draws with.
  void write_key(FrameKey& key) const;
  // Writes what one placed shape shows into a key: its object's transform
  // and every parent's, and its drawing fields.
  void write_shape_key(const Placed& placed, FrameKey& key) const;
  // A point in a placed shape's local space, in the world.
  Vec2 to_world(const Placed& placed, Vec2 local) const { return to_world(placed.node, local); }

 private:
  struct Node {
    const Object* object = nullptr;
    int parent = -1;  // -1: a root object
    Vec2 position;
    Vec2 scale{1, 1};
    float turned_by = 0.0f;  // the rotation that turn was worked out for
    Turn turn;
    Vec2 world_scale{1, 1};
  };
  struct Entry {
    const Shape* shape;
    int node;
    bool still;
  };

  int node_of(const Object& o, std::unordered_map<const Object*, int>& index);
  void write_fields(const Placed& placed, FrameKey& key) const;
  Vec2 to_world(int node, Vec2 p) const;

  std::vector<Node> nodes_;
  std::vector<Entry> entries_;
  std::vector<Placed> placed_;
  std::unordered_set<const Shape*> moving_;
};

}  // namespace engine

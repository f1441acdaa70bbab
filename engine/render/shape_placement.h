#pragma once
// Where the world's shapes stand this frame. The shapes' objects and every
// object above them sit in one table, parents first, made again only when
// the scene's structure moves; each frame reads their transforms once, in
// table order, so a parent that many shapes share is worked out once and a
// turn's cosine and sine only when the turn changes. Points are placed with
// the arithmetic of Object::to_world, float for float.
//
// Each place() compares every transform and every shape's drawing fields
// with what the last one saw: a shape whose object, parents and fields are
// unchanged keeps last frame's placement, and its `changed` stamp (the
// place() that last saw it differ) stays, so a frame's key needs only the
// stamp of the latest change instead of every shape's words.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shape.h"
#include "engine/render/turn.h"

namespace engine {

class FrameKey;
class Object;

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
    // Read from the shape with the rest, so that a camera's walks over shapes
    // it leaves out need not read the shapes themselves.
    float outline_width;  // pixels
    bool opaque_fill;     // a rectangle of an opaque colour without a picture
    // The place() that last saw its object, a parent or a drawing field
    // differ (or saw it first): compare with stamp().
    std::uint64_t changed;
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
  // The number of the last place(), counting from 1.
  std::uint64_t stamp() const { return stamp_; }
  // Writes what the placed shapes show into a frame's key: the last place()
  // that saw any of them change, or saw another list of shapes. Equal keys
  // mean every shape stands and looks as it did.
  void write_key(FrameKey& key) const;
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
    bool fresh = true;        // not yet read: changed at the next place()
    std::uint64_t moved = 0;  // the place() that last saw it or a parent change
  };
  // What a shape draws with, as the last place() saw it.
  struct Look {
    Shape::Kind kind = Shape::Kind::Rectangle;
    Vec2 size;
    float radius = 0, width = 0;
    Color color, outline;
    float outline_width = 0;
    int layer = 0;
    std::string picture, picture_2x, picture_half;
    Shape::Area picture_area;
    float picture_px = 0;
    Shape::Slice slice;
    std::vector<Vec2> points;
  };
  struct Entry {
    const Shape* shape = nullptr;
    int node = 0;
    bool still = true;
    bool fresh = true;  // its look not yet read
    Look look;
    Placed placed{};  // as the last place() placed it
  };

  int node_of(const Object& o, std::unordered_map<const Object*, int>& index);
  static bool looks_as_seen(const Look& look, const Shape& shape);
  static void see(Look& look, const Shape& shape);
  Vec2 to_world(int node, Vec2 p) const;

  std::vector<Node> nodes_;
  std::vector<Entry> entries_;
  std::vector<Placed> placed_;
  std::unordered_set<const Shape*> moving_;
  std::uint64_t stamp_ = 0;
  std::uint64_t last_change_ = 0;  // the last place() that saw anything change
  bool list_changed_ = true;       // set_shapes was given other shapes
};

}  // namespace engine

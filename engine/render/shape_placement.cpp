#include "engine/render/shape_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/frame_key.h"
#include "engine/render/shape.h"

namespace engine {

namespace {

// How far ahead the frame's walks ask for memory they will read: the table
// is in order, the objects and shapes it points at are spread over the heap.
constexpr std::size_t kPrefetchAhead = 24;

float reach(const Shape& s) {
  switch (s.kind) {
    case Shape::Kind::Rectangle:
      return Vec2{s.size.x / 2, s.size.y / 2}.length();
    case Shape::Kind::Circle:
      return s.radius;
    case Shape::Kind::Tiles:  // from its top left corner, at the object
      return s.size.length();
    default: {
      float r = 0;
      for (Vec2 p : s.points) r = std::max(r, p.length());
      return r + s.width;
    }
  }
}

}  // namespace

int ShapePlacement::node_of(const Object& o, std::unordered_map<const Object*, int>& index) {
  if (auto it = index.find(&o); it != index.end()) return it->second;
  const int parent = o.parent() != nullptr ? node_of(*o.parent(), index) : -1;
  Node n;
  n.object = &o;
  n.parent = parent;
  nodes_.push_back(n);
  return index[&o] = static_cast<int>(nodes_.size()) - 1;
}

void ShapePlacement::set_shapes(const std::vector<const Shape*>& shapes) {
  nodes_.clear();
  entries_.clear();
  std::unordered_map<const Object*, int> index;
  for (const Shape* s : shapes) {
    bool still = true;
    for (const Object* o = &s->object(); o != nullptr && still; o = o->parent())
      for (const auto& c : o->components())
        if (c->changes_over_time()) still = false;
    entries_.push_back({s, node_of(s->object(), index), still && moving_.count(s) == 0});
  }
}

void ShapePlacement::set_moving(const Shape* shape) {
  moving_.insert(shape);
  for (Entry& e : entries_)
    if (e.shape == shape) e.still = false;
  for (Placed& p : placed_)
    if (p.shape == shape) p.still = false;
}

const std::vector<ShapePlacement::Placed>& ShapePlacement::place() {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (i + kPrefetchAhead < nodes_.size()) __builtin_prefetch(&nodes_[i + kPrefetchAhead].object->local());
    Node& n = nodes_[i];
    const Transform& t = n.object->local();
    n.position = t.position;
    n.scale = t.scale;
    if (t.rotation != n.turned_by) {
      n.turn = Turn::by_degrees(t.rotation);
      n.turned_by = t.rotation;
    }
    // As Object::world_scale: its own scale times its parent's.
    const Vec2 above = n.parent < 0 ? Vec2{1, 1} : nodes_[static_cast<std::size_t>(n.parent)].world_scale;
    n.world_scale = n.parent < 0 ? t.scale : Vec2{t.scale.x * above.x, t.scale.y * above.y};
  }
  placed_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + kPrefetchAhead < entries_.size()) {
      const Shape* ahead = entries_[i + kPrefetchAhead].shape;
      __builtin_prefetch(&ahead->kind);
      __builtin_prefetch(&ahead->layer);
    }
    const Shape& s = *entries_[i].shape;
    const Node& n = nodes_[static_cast<std::size_t>(entries_[i].node)];
    const float grow = std::max(std::abs(n.world_scale.x), std::abs(n.world_scale.y));
    // As Object::position: the local position through the parents.
    const Vec2 centre = n.parent < 0 ? n.position : to_world(n.parent, n.position);
    placed_.push_back({&s, entries_[i].node, s.layer, centre, reach(s) * grow, grow, entries_[i].still});
  }
  auto by_layer = [](const Placed& a, const Placed& b) { return a.layer < b.layer; };
  if (!std::is_sorted(placed_.begin(), placed_.end(), by_layer))
    std::stable_sort(placed_.begin(), placed_.end(), by_layer);
  return placed_;
}

// What a shape looks like is in its fields: one added must be written below,
// or a change to it alone would not show in a window.
static_assert(sizeof(void*) != 8 || sizeof(Shape) - sizeof(Component) == 264,
              "write the new field of Shape into the frame key");

void ShapePlacement::write_key(FrameKey& key) const {
  key.add(static_cast<std::uint32_t>(nodes_.size()));
  for (const Node& n : nodes_) {
    key.add(n.position);
    key.add(n.scale);
    key.add(n.turned_by);
  }
  key.add(static_cast<std::uint32_t>(placed_.size()));
  for (const Placed& p : placed_) {
    key.add(p.node);
    write_fields(p, key);
  }
}

void ShapePlacement::write_shape_key(const Placed& placed, FrameKey& key) const {
  for (int i = placed.node; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    key.add(n.position);
    key.add(n.scale);
    key.add(n.turned_by);
  }
  write_fields(placed, key);
}

void ShapePlacement::write_fields(const Placed& p, FrameKey& key) const {
  const Shape& s = *p.shape;
  key.add(p.shape);
  key.add(p.layer);
  key.add(static_cast<int>(s.kind));
  key.add(s.size);
  key.add(s.radius);
  key.add(s.width);
  key.add(s.color);
  key.add(s.outline);
  key.add(s.outline_width);
  key.add(std::string_view(s.picture));
  key.add(s.picture_area.x0);
  key.add(s.picture_area.y0);
  key.add(s.picture_area.x1);
  key.add(s.picture_area.y1);
  key.add(std::string_view(s.picture_2x));
  key.add(std::string_view(s.picture_half));
  key.add(s.picture_px);
  for (float v : {s.slice.metres.left, s.slice.metres.top, s.slice.metres.right, s.slice.metres.bottom,
                  s.slice.picture.left, s.slice.picture.top, s.slice.picture.right, s.slice.picture.bottom})
    key.add(v);
  key.add(s.slice.middle_metres);
  key.add(s.slice.repeat_across);
  key.add(s.slice.repeat_down);
  key.add(static_cast<std::uint32_t>(s.points.size()));
  for (Vec2 v : s.points) key.add(v);
}

// As Object::to_world: scaled, turned and moved by each object up to the root.
Vec2 ShapePlacement::to_world(int node, Vec2 p) const {
  for (int i = node; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    p = n.turn({p.x * n.scale.x, p.y * n.scale.y}) + n.position;
  }
  return p;
}

}  // namespace engine

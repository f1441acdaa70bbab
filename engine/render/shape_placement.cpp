#include "engine/render/shape_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace {

// Equal bits: what a frame's key compared, so -0 and 0 differ and a NaN
// equals itself.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(Vec2 a, Vec2 b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Shape::Borders& a, const Shape::Borders& b) {
  return same(a.left, b.left) && same(a.top, b.top) && same(a.right, b.right) && same(a.bottom, b.bottom);
}

}  // namespace

void ShapePlacement::set_shapes(const std::vector<const Shape*>& shapes) {
  // What the last table saw of each object and shape is kept for those still
  // here, so that their change stamps stand and a new list moves nothing.
  std::unordered_map<const Object*, const Node*> old_nodes;
  for (const Node& n : nodes_) old_nodes[n.object] = &n;
  std::unordered_map<const Shape*, Entry*> old_entries;
  for (Entry& e : entries_) old_entries[e.shape] = &e;
  std::vector<Node> old_table = std::move(nodes_);
  std::vector<Entry> old_list = std::move(entries_);
  nodes_.clear();
  entries_.clear();
  std::unordered_map<const Object*, int> index;
  for (const Shape* s : shapes) {
    bool still = true;
    for (const Object* o = &s->object(); o != nullptr && still; o = o->parent())
      for (const auto& c : o->components())
        if (c->changes_over_time()) still = false;
    const int node = node_of(s->object(), index);
    Entry e;
    e.shape = s;
    e.node = node;
    e.still = still && moving_.count(s) == 0;
    if (auto it = old_entries.find(s); it != old_entries.end()) {
      e.fresh = it->second->fresh;
      e.look = std::move(it->second->look);
      e.placed = it->second->placed;
      e.placed.node = node;
    }
    entries_.push_back(std::move(e));
  }
  for (Node& n : nodes_) {
    auto it = old_nodes.find(n.object);
    const Object* parent = n.parent < 0 ? nullptr : nodes_[static_cast<std::size_t>(n.parent)].object;
    if (it == old_nodes.end()) continue;
    const Node& was = *it->second;
    const Object* was_parent = was.parent < 0 ? nullptr : old_table[static_cast<std::size_t>(was.parent)].object;
    if (parent != was_parent) continue;  // moved under another object: read afresh
    const int keep_parent = n.parent;
    n = was;
    n.parent = keep_parent;
  }
  list_changed_ = old_list.size() != entries_.size() ||
                  !std::equal(old_list.begin(), old_list.end(), entries_.begin(),
                              [](const Entry& a, const Entry& b) { return a.shape == b.shape; });
}

void ShapePlacement::set_moving(const Shape* shape) {
  moving_.insert(shape);
  for (Entry& e : entries_)
    if (e.shape == shape) e.still = false;
  for (Placed& p : placed_)
    if (p.shape == shape) p.still = false;
}

bool ShapePlacement::looks_as_seen(const Look& l, const Shape& s) {
  return l.kind == s.kind && same(l.size, s.size) && same(l.radius, s.radius) && same(l.width, s.width) &&
         l.color == s.color && l.outline == s.outline && same(l.outline_width, s.outline_width) && l.layer == s.layer &&
         l.picture == s.picture && same(l.picture_area.x0, s.picture_area.x0) &&
         same(l.picture_area.y0, s.picture_area.y0) && same(l.picture_area.x1, s.picture_area.x1) &&
         same(l.picture_area.y1, s.picture_area.y1) && l.picture_2x == s.picture_2x &&
         l.picture_half == s.picture_half && same(l.picture_px, s.picture_px) && same(l.slice.metres, s.slice.metres) &&
         same(l.slice.picture, s.slice.picture) && same(l.slice.middle_metres, s.slice.middle_metres) &&
         l.slice.repeat_across == s.slice.repeat_across && l.slice.repeat_down == s.slice.repeat_down &&
         l.points.size() == s.points.size() &&
         (s.points.empty() || std::memcmp(l.points.data(), s.points.data(), s.points.size() * sizeof(Vec2)) == 0);
}

void ShapePlacement::see(Look& l, const Shape& s) {
  l.kind = s.kind;
  l.size = s.size;
  l.radius = s.radius;
  l.width = s.width;
  l.color = s.color;
  l.outline = s.outline;
  l.outline_width = s.outline_width;
  l.layer = s.layer;
  l.picture = s.picture;
  l.picture_area = s.picture_area;
  l.picture_2x = s.picture_2x;
  l.picture_half = s.picture_half;
  l.picture_px = s.picture_px;
  l.slice = s.slice;
  l.points = s.points;
}

const std::vector<ShapePlacement::Placed>& ShapePlacement::place() {
  ++stamp_;
  bool changed = list_changed_;
  list_changed_ = false;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (i + kPrefetchAhead < nodes_.size()) __builtin_prefetch(&nodes_[i + kPrefetchAhead].object->local());
    Node& n = nodes_[i];
    const Transform& t = n.object->local();
    const Node* above = n.parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(n.parent)];
    if (n.fresh || !same(t.position, n.position) || !same(t.scale, n.scale) || !same(t.rotation, n.turned_by)) {
      n.position = t.position;
      n.scale = t.scale;
      if (n.fresh || t.rotation != n.turned_by) n.turn = Turn::by_degrees(t.rotation);
      n.turned_by = t.rotation;
      n.fresh = false;
      n.moved = stamp_;
    } else if (above != nullptr && above->moved == stamp_) {
      n.moved = stamp_;
    }
    // As Object::world_scale: its own scale times its parent's.
    if (n.moved == stamp_)
      n.world_scale =
          above == nullptr ? t.scale : Vec2{t.scale.x * above->world_scale.x, t.scale.y * above->world_scale.y};
  }
  placed_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + kPrefetchAhead < entries_.size()) {
      // Every line of the shape's drawing fields, which its look is compared with.
      const auto* ahead = reinterpret_cast<const char*>(&entries_[i + kPrefetchAhead].shape->kind);
      for (std::size_t at = 0; at < sizeof(Shape) - sizeof(Component); at += 64) __builtin_prefetch(ahead + at);
    }
    Entry& e = entries_[i];
    const Shape& s = *e.shape;
    const Node& n = nodes_[static_cast<std::size_t>(e.node)];
    const bool looks_new = e.fresh || !looks_as_seen(e.look, s);
    if (looks_new) {
      see(e.look, s);
      e.fresh = false;
    }
    if (looks_new || n.moved == stamp_) {
      const float grow = std::max(std::abs(n.world_scale.x), std::abs(n.world_scale.y));
      // As Object::position: the local position through the parents.
      const Vec2 centre = n.parent < 0 ? n.position : to_world(n.parent, n.position);
      const bool opaque_fill = s.kind == Shape::Kind::Rectangle && s.picture.empty() && s.color.a == 255;
      e.placed = {&s, e.node, s.layer, centre, reach(s) * grow, grow, e.still, s.outline_width, opaque_fill, stamp_};
      changed = true;
    }
    e.placed.still = e.still;
    placed_.push_back(e.placed);
  }
  if (changed) last_change_ = stamp_;
  auto by_layer = [](const Placed& a, const Placed& b) { return a.layer < b.layer; };
  if (!std::is_sorted(placed_.begin(), placed_.end(), by_layer))
    std::stable_sort(placed_.begin(), placed_.end(), by_layer);
  return placed_;
}

// What a shape looks like is in its fields: one added must be in its Look,
// or a change to it alone would not show in a window.
static_assert(sizeof(void*) != 8 || sizeof(Shape) - sizeof(Component) == 264,
              "compare the new field of Shape in ShapePlacement's look of it");

void ShapePlacement::write_key(FrameKey& key) const {
  key.add(static_cast<std::uint32_t>(last_change_));
  key.add(static_cast<std::uint32_t>(last_change_ >> 32));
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

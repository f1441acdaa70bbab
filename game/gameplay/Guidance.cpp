#include "game/gameplay/Guidance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_element.h"
#include "game/gameplay/RoadMap.h"

namespace game {

namespace {

// The arrow points at the route this far ahead of the bus, so it shows the
// way to drive rather than the way as the crow flies.
constexpr float kAimAhead = 14.0f;
// Around the volume's box, how near the bus's centre counts as reaching it
// (a braked bus stops a little inside).
constexpr float kReachMargin = 7.0f;
// A bus in its lane stands this near the road's centre line.
constexpr float kFootStep = 6.0f;

engine::Vec2 point_along(const std::vector<engine::Vec2>& line, float at) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float seg = (line[i] - line[i - 1]).length();
    if (at <= seg || i + 1 == line.size())
      return line[i - 1] + (line[i] - line[i - 1]) * (seg > 0 ? std::min(at / seg, 1.0f) : 0.0f);
    at -= seg;
  }
  return line.empty() ? engine::Vec2{} : line.back();
}

std::string metres_text(float m) {
  if (m >= 1000.0f) {
    const int tenths = static_cast<int>(std::lround(m / 100.0f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
  }
  return std::to_string(static_cast<int>(std::lround(m / 10.0f)) * 10) + " m";
}

}  // namespace

const engine::Object* Guidance::driven_bus() const {
  for (const engine::Object* v : vehicles.raw_all())
    if (v != nullptr && v->active_in_hierarchy()) return v;
  return nullptr;
}

void Guidance::forget_gone_goals() {
  gone_.resize(static_cast<std::size_t>(goals.size()), false);
  for (int i = next_; i < goals.size(); ++i) {
    const engine::Object* goal = goals.raw(static_cast<std::size_t>(i));
    if (goal == nullptr || goal->destroy_pending()) gone_[static_cast<std::size_t>(i)] = true;
  }
}

// A goal is reached once its volume is gone or switched off, or the bus
// stands in or at its box.
bool Guidance::reached(int index, const engine::Object& bus) const {
  if (gone_[static_cast<std::size_t>(index)]) return true;
  const engine::Object& goal = *goals.raw(static_cast<std::size_t>(index));
  if (!goal.active_in_hierarchy()) return true;
  const auto* box = goal.get_component<engine::BoxCollider>();
  const engine::Vec2 half = box != nullptr ? box->size * 0.5f : engine::Vec2{2, 8};
  const engine::Vec2 local = engine::rotated(bus.position() - goal.position(), -goal.rotation());
  return std::abs(local.x) <= half.x + kReachMargin && std::abs(local.y) <= half.y;
}

std::string Guidance::goal_name() const {
  if (done() || next_ >= static_cast<int>(names.size())) return "";
  return names[static_cast<std::size_t>(next_)];
}

bool Guidance::on_screen() const {
  const engine::Object* p = panel.raw();
  return !done() && p != nullptr && p->active_in_hierarchy();
}

void Guidance::show(bool shown) {
  if (engine::Object* p = panel.raw(); p != nullptr && p->active_self() != shown) p->set_active(shown);
  if (engine::Object* g = goalMark.raw(); g != nullptr && g->active_self() != shown) g->set_active(shown);
  if (engine::Shape* line = routeLine.raw(); line != nullptr && !shown) line->points.clear();
}

void Guidance::on_disable() { show(false); }

void Guidance::on_late_update() {
  const engine::Object* bus = driven_bus();
  forget_gone_goals();
  while (bus != nullptr && !done() && reached(next_, *bus)) ++next_;
  if (bus == nullptr || done() || roads.raw() == nullptr) {
    route_.clear();
    show(false);
    return;
  }
  const engine::Object& goal = *goals.raw(static_cast<std::size_t>(next_));
  route_ = roads->route(bus->position(), goal.position(), engine::rotated({1.0f, 0.0f}, bus->rotation()));
  if (route_.empty()) route_ = {bus->position(), goal.position()};
  // From the bus itself, and on to the goal's own place beside the road.
  route_.insert(route_.begin(), bus->position());
  route_.push_back(goal.position());
  metres_ = RoadMap::length(route_);
  // The step from the bus to its foot on the centre line is no way to go.
  std::vector<engine::Vec2> ahead = route_;
  if (ahead.size() > 2 && (ahead[1] - ahead[0]).length() < kFootStep) ahead.erase(ahead.begin() + 1);
  const engine::Vec2 aim = point_along(ahead, std::min(kAimAhead, RoadMap::length(ahead))) - bus->position();
  if (aim.length() > 0.01f) heading_ = engine::degrees(std::atan2(aim.y, aim.x));

  show(controls.raw() == nullptr || controls.raw()->active_in_hierarchy());
  if (engine::Shape* line = routeLine.raw()) line->points = route_;
  if (engine::Object* mark = goalMark.raw()) mark->set_position(goal.position());
  if (engine::UiElement* a = arrow.raw()) {
    // Drawn pointing up at rotation 0; screen turns run clockwise.
    const float camera_turn = view.raw() != nullptr ? view->view_rotation() : 0.0f;
    a->rotation = 90.0f - (heading_ - camera_turn);
  }
  if (engine::Label* d = distance.raw()) {
    const std::string name = goal_name();
    d->set_text(name.empty() ? metres_text(metres_) : name + "\n" + metres_text(metres_));
  }
}

void Guidance::describe(engine::TypeRegistry& types) {
  types.add<Guidance>("Guidance")
      .field("roads", &Guidance::roads)
      .field("vehicles", &Guidance::vehicles)
      .field("goals", &Guidance::goals)
      .field("names", &Guidance::names)
      .field("view", &Guidance::view)
      .field("controls", &Guidance::controls)
      .field("panel", &Guidance::panel)
      .field("arrow", &Guidance::arrow)
      .field("distance", &Guidance::distance)
      .field("routeLine", &Guidance::routeLine)
      .field("goalMark", &Guidance::goalMark);
}

}  // namespace game

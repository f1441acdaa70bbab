#include "game/gameplay/Guidance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_element.h"
#include "game/gameplay/EnteredVolumes.h"
#include "game/gameplay/RoadMap.h"

namespace game {

namespace {

// A bus in its lane stands this near the road's centre line.
constexpr float kFootStep = 6.0f;
// Farther than this from the way kept, the bus has left it (half a road and
// a little more): a fresh way is found.
constexpr float kLeftBehind = 12.0f;
// A fresh way replaces the kept one only when shorter by this much...
constexpr float kSwitchMargin = 30.0f;
// ... or by this share of the kept one, whichever is more.
constexpr float kSwitchShare = 0.1f;
// A bend of the way sharper than this is a turn at a junction; the step from
// the road to a goal beside it is shorter than kTurnLeg and is none.
constexpr float kTurnDegrees = 35.0f;
constexpr float kTurnLeg = 10.0f;
// Nearer than this, a turn is "now".
constexpr float kTurnNow = 15.0f;

engine::Vec2 point_along(const std::vector<engine::Vec2>& line, float at) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float seg = (line[i] - line[i - 1]).length();
    if (at <= seg || i + 1 == line.size())
      return line[i - 1] + (line[i] - line[i - 1]) * (seg > 0 ? std::min(at / seg, 1.0f) : 0.0f);
    at -= seg;
  }
  return line.empty() ? engine::Vec2{} : line.back();
}

// Rounded to 10 m below a kilometre, to 100 m above.
std::string metres_text(float m) {
  if (m >= 1000.0f) {
    const int tenths = static_cast<int>(std::lround(m / 100.0f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
  }
  return std::to_string(static_cast<int>(std::lround(m / 10.0f)) * 10) + " m";
}

struct OnLine {
  engine::Vec2 point;
  std::size_t segment = 0;  // the point lies between line[segment] and line[segment + 1]
  float off = 0.0f;         // metres from p
};

OnLine nearest_on(const std::vector<engine::Vec2>& line, engine::Vec2 p) {
  OnLine best{line.front(), 0, (p - line.front()).length()};
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::Vec2 d = line[i + 1] - line[i];
    const float len2 = engine::dot(d, d);
    const float t = len2 > 0.0f ? std::clamp(engine::dot(p - line[i], d) / len2, 0.0f, 1.0f) : 0.0f;
    const engine::Vec2 q = line[i] + d * t;
    // On a tie (a corner) the later segment: the way from there on.
    if (const float off = (p - q).length(); off <= best.off) best = {q, i, off};
  }
  return best;
}

// Metres from `from` along the way to `to`.
float way_metres(engine::Vec2 from, const std::vector<engine::Vec2>& way, engine::Vec2 to) {
  if (way.empty()) return (to - from).length();
  return (way.front() - from).length() + RoadMap::length(way) + (to - way.back()).length();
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

// A goal is reached once the bus has fired its trigger, or its volume is gone
// or switched off; never by nearness alone.
bool Guidance::reached(int index, const engine::Object& bus) const {
  if (gone_[static_cast<std::size_t>(index)]) return true;
  const engine::Object& goal = *goals.raw(static_cast<std::size_t>(index));
  if (!goal.active_in_hierarchy()) return true;
  const auto* entered = bus.get_component<EnteredVolumes>();
  if (entered == nullptr)
    engine::throw_missing_reference(bus.path() + " (EnteredVolumes, which tells the guidance its goals are reached)");
  return entered->entered(goal);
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
  if (engine::Shape* box = goalBox.raw(); box != nullptr && box->object().active_self() != shown)
    box->object().set_active(shown);
  if (engine::Shape* line = routeLine.raw(); line != nullptr && !shown) line->points.clear();
}

void Guidance::on_disable() { show(false); }

std::vector<engine::Vec2> Guidance::road_way(const engine::Object& bus, engine::Vec2 goal) {
  const engine::Vec2 at = bus.position();
  std::vector<engine::Vec2> fresh = roads->route(at, goal, engine::rotated({1.0f, 0.0f}, bus.rotation()));
  if (way_goal_ == next_ && way_.size() >= 2) {
    const OnLine on = nearest_on(way_, at);
    if (on.off <= kLeftBehind) {
      std::vector<engine::Vec2> kept{on.point};
      for (std::size_t i = on.segment + 1; i < way_.size(); ++i)
        if ((way_[i] - kept.back()).length() > 0.01f) kept.push_back(way_[i]);
      const float kept_metres = way_metres(at, kept, goal);
      const float margin = std::max(kSwitchMargin, kSwitchShare * kept_metres);
      if (fresh.empty() || way_metres(at, fresh, goal) > kept_metres - margin) fresh = std::move(kept);
    }
  }
  way_ = fresh;
  way_goal_ = next_;
  return fresh;
}

// The first bend of the way that is a junction turn, announced once the bus
// is within its lead of it. The way runs from the bus to its foot on the
// road and on: the bend at the foot is the step onto the road, never a turn.
void Guidance::announce_turn(const std::vector<engine::Vec2>& way, float speed) {
  turn_text_.clear();
  float along = way.size() > 1 ? (way[1] - way[0]).length() : 0.0f;
  for (std::size_t i = 2; i + 1 < way.size(); ++i) {
    const engine::Vec2 in = way[i] - way[i - 1];
    const engine::Vec2 out = way[i + 1] - way[i];
    along += in.length();
    // A bend the bus stands in is the turn it is making, no longer one to announce.
    if (along < kFootStep || in.length() < 0.01f || out.length() < kTurnLeg) continue;
    const float cross = in.x * out.y - in.y * out.x;
    const float bend = engine::degrees(std::atan2(cross, engine::dot(in, out)));
    if (std::abs(bend) < kTurnDegrees) continue;
    if (along > std::max(kAnnounceMinimum, kAnnounceSeconds * speed)) return;
    // Counter-clockwise is to the left.
    const std::string side = bend > 0.0f ? "left" : "right";
    turn_text_ = along < kTurnNow ? "Turn " + side + " now" : "Turn " + side + " in " + metres_text(along);
    return;
  }
}

void Guidance::place_goal_box(const engine::Object& goal) {
  engine::Shape* box = goalBox.raw();
  if (box == nullptr) return;
  const auto* volume = goal.get_component<engine::BoxCollider>();
  box->size = volume != nullptr ? volume->size : engine::Vec2{4.0f, 16.0f};
  box->object().set_position(goal.position());
  box->object().set_rotation(goal.rotation());
}

void Guidance::on_late_update() {
  const engine::Object* bus = driven_bus();
  forget_gone_goals();
  while (bus != nullptr && !done() && reached(next_, *bus)) ++next_;
  if (bus == nullptr || done() || roads.raw() == nullptr) {
    route_.clear();
    turn_text_.clear();
    show(false);
    return;
  }
  const engine::Object& goal = *goals.raw(static_cast<std::size_t>(next_));
  route_ = road_way(*bus, goal.position());
  if (route_.empty()) route_ = {goal.position()};
  // From the bus itself, and on to the goal's own place beside the road.
  route_.insert(route_.begin(), bus->position());
  route_.push_back(goal.position());
  metres_ = RoadMap::length(route_);
  // The step from the bus to its foot on the centre line is no way to go.
  std::vector<engine::Vec2> ahead = route_;
  if (ahead.size() > 2 && (ahead[1] - ahead[0]).length() < kFootStep) ahead.erase(ahead.begin() + 1);
  const auto* body = bus->get_component<engine::RigidBody>();
  const float speed = body != nullptr ? body->velocity().length() : 0.0f;
  const float aim_ahead = std::max(kAimMinimum, kAimSeconds * speed);
  const engine::Vec2 aim = point_along(ahead, std::min(aim_ahead, RoadMap::length(ahead))) - bus->position();
  if (aim.length() > 0.01f) heading_ = engine::degrees(std::atan2(aim.y, aim.x));
  announce_turn(route_, speed);

  show(controls.raw() == nullptr || controls.raw()->active_in_hierarchy());
  if (engine::Shape* line = routeLine.raw()) line->points = route_;
  if (engine::Object* mark = goalMark.raw()) mark->set_position(goal.position());
  place_goal_box(goal);
  if (engine::UiElement* a = arrow.raw()) {
    // Drawn pointing up at rotation 0; screen turns run clockwise.
    const float camera_turn = view.raw() != nullptr ? view->view_rotation() : 0.0f;
    a->rotation = 90.0f - (heading_ - camera_turn);
  }
  if (engine::Label* d = distance.raw()) {
    const std::string name = goal_name();
    std::string text = name.empty() ? metres_text(metres_) : name + "\n" + metres_text(metres_);
    if (!turn_text_.empty()) text += "\n" + turn_text_;
    d->set_text(text);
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
      .field("goalMark", &Guidance::goalMark)
      .field("goalBox", &Guidance::goalBox);
}

}  // namespace game

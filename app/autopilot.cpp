/*
 * Plays the game one frame at a time by reading the scene's state and pressing its buttons.
 * begin_frame deals with an overlay first, and while one is up nothing else happens. Outside the
 * gameplay scene it hands over to front_end_ or ends the run; inside it, answer_panels decides
 * whether the bus must be held, and drive turns that into gas, brake and steering. scene_loaded
 * clears the cached manager pointer and the panel timers, since both refer to objects of the
 * previous scene, while retries_ and outcomes_ carry on across scenes.
 */
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/autopilot_route.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/glue/relay.h"
#include "engine/glue/switcher.h"
#include "engine/ui/button.h"
#include "game/foundation/SceneNames.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Guidance.h"
#include "game/gameplay/Player.h"
#include "sdk/ads/ad_network_module.h"
#include "sdk/consent/consent_service.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace app {

namespace {

constexpr float kCruiseSpeed = 11.0f;     // m/s on straights
constexpr float kKeepRight = 4.0f;        // metres from the centre line to the lane's
constexpr float kCornerSpeed = 5.0f;      // m/s through a turn
constexpr float kBraking = 2.5f;          // m/s^2 planned when slowing for a turn
constexpr float kFullSteerAngle = 25.0f;  // degrees off the aim point for full lock
constexpr int kRetries = 2;

bool shown(const engine::Object* o) { return o != nullptr && o->active_in_hierarchy(); }

void collect_buttons(engine::Object& o, std::vector<engine::Button*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (auto* b = o.get_component<engine::Button>(); b != nullptr && b->usable()) out.push_back(b);
  for (const auto& child : o.children()) collect_buttons(*child, out);
}

// Keeps a difference of two headings small across the seam: 170 - (-175) = 345 becomes -15.
float wrap_degrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

// Distance along the route and turn angle of each inner corner.
struct Corner {
  float at;
  float angle;
};
// The first and last waypoints have no turn and are left out. For (0,0), (10,0), (10,5), (20,5)
// the result is {10, 90} and {15, 90}: left and right turns both count as positive.
std::vector<Corner> corners(const AutopilotRoute& route) {
  std::vector<Corner> out;
  float at = 0.0f;
  const auto& points = route.waypoints();
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const engine::Vec2 in = points[i] - points[i - 1];
    const engine::Vec2 out_dir = points[i + 1] - points[i];
    at += in.length();
    const float turn = wrap_degrees(engine::degrees(std::atan2(out_dir.y, out_dir.x) - std::atan2(in.y, in.x)));
    out.push_back({at, std::fabs(turn)});
  }
  return out;
}

}  // namespace

std::string reached_operation(const engine::Button& button) {
  const engine::OperationBinding* binding = &button.on_click;
  // The depth limit ends the walk even when switchers point at each other in a circle.
  for (int depth = 0; depth < 4 && *binding; ++depth) {
    if (auto* switcher = dynamic_cast<engine::Switcher*>(binding->target);
        switcher != nullptr && binding->operation == "Apply" && switcher->then) {
      binding = &switcher->then;
      continue;
    }
    if (dynamic_cast<engine::Relay*>(binding->target) != nullptr && binding->operation == "Call" &&
        std::holds_alternative<std::string>(binding->arg))
      return std::get<std::string>(binding->arg);
    return binding->operation;
  }
  // A button with no operation bound reports "Apply".
  return *binding ? binding->operation : "Apply";
}

void Autopilot::scene_loaded(engine::Engine& engine, engine::Scene& scene) {
  // in_gameplay_ still describes the previous scene here, so this must run before the next line.
  // Loading the gameplay scene again, for a retry or the next level, does not count as leaving it.
  if (in_gameplay_ && scene.name() != game::scenes::GameManager) front_end_.level_ended();
  in_gameplay_ = scene.name() == game::scenes::GameManager;
  front_end_.scene_loaded(engine);
  manager_looked_up_ = false;
  outcome_counted_ = false;
  shown_since_.clear();
}

game::GameManager* Autopilot::manager(engine::Engine& engine) {
  // The flag rather than the pointer marks the lookup as done, so a scene without a manager is not
  // searched again every frame.
  if (!manager_looked_up_) {
    manager_ = find_in_scene<game::GameManager>(engine.active_scene());
    manager_looked_up_ = true;
  }
  return manager_;
}

// The clock starts at the first call that finds the panel shown, and a call that finds it hidden
// clears it. A panel first seen at 5.0 s is ready from 6.0 s on.
bool Autopilot::ready(engine::Engine& engine, const engine::Object* panel) {
  if (!shown(panel)) {
    shown_since_.erase(panel);
    return false;
  }
  const double now = engine.time().unscaled_time;
  auto [it, inserted] = shown_since_.try_emplace(panel, now);
  return now - it->second >= kReadingTime;
}

// The panel must not be null; callers make sure of it by asking ready first. The first usable
// match in hierarchy order is pressed. Without a match the timer stays, so the panel is still
// ready and the next frame tries again.
bool Autopilot::press(engine::Engine& engine, engine::Object* panel, const std::string& operation) {
  std::vector<engine::Button*> buttons;
  collect_buttons(*panel, buttons);
  for (engine::Button* b : buttons) {
    const std::string reached = reached_operation(*b);
    if (!operation.empty() && reached != operation) continue;
    engine.events().write("autopilot", {{"press", reached}, {"path", b->object().path()}});
    // Forgetting the panel gives it a full reading time again if it stays up or comes back after
    // this press.
    shown_since_.erase(panel);
    return b->press();
  }
  return false;
}

// The consent form and full-screen ads cover the game wherever they come
// up: a player answers the form (consenting) and closes the ad.
bool Autopilot::answer_overlays(engine::Engine& engine) {
  auto* consent = engine.module<sdk::consent::ConsentModule>();
  auto* ads = engine.module<sdk::ads::AdNetworkModule>();
  const bool form = consent != nullptr && consent->service->form_showing();
  const bool ad = ads != nullptr && ads->network->covering() != nullptr;
  if (!form && !ad) {
    overlay_since_.reset();
    return false;
  }
  const double now = engine.time().unscaled_time;
  if (!overlay_since_) overlay_since_ = now;
  // True while still waiting, so the game beneath the overlay is left alone from its first frame
  // on.
  if (now - *overlay_since_ < kReadingTime) return true;
  overlay_since_.reset();
  engine.events().write("autopilot", {{"press", std::string(form ? "consent" : "close")},
                                      {"path", std::string(form ? "consent form" : "full-screen ad")}});
  // With both up, the form is answered first and the ad waits for a reading time of its own.
  if (form)
    consent->service->answer_form(true);
  else
    ads->network->press_close();
  return true;
}

void Autopilot::begin_frame(engine::Engine& engine) {
  if (answer_overlays(engine)) return;
  engine::Scene& scene = engine.active_scene();
  if (scene.name() != game::scenes::GameManager) {
    // played_gameplay_ keeps a main menu that opens before any gameplay from ending the run.
    if (whole_road_)
      front_end_.step(engine);
    else if (played_gameplay_ && scene.name() == game::scenes::MainMenu)
      engine.quit();
    return;
  }
  played_gameplay_ = true;
  drive(engine, answer_panels(engine));
}

// One press a frame at most; true when the bus should not be driven now.
bool Autopilot::answer_panels(engine::Engine& engine) {
  auto* gm = manager(engine);
  // Without a manager or a player there is nothing to answer, and the bus is held.
  if (gm == nullptr) return true;
  engine::Object* bus = gm->vehicles.raw(static_cast<std::size_t>(game::Garage::_index));
  auto* player = bus != nullptr ? bus->get_component<game::Player>() : nullptr;
  if (player == nullptr) return true;

  engine::Object* complete = gm->Panel.raw(2);
  engine::Object* failed = gm->Panel.raw(1);
  if (shown(complete) || shown(failed)) {
    // The outcome panel stays up for many frames; the flag counts it once, until the next scene
    // load clears it.
    if (!outcome_counted_) {
      outcome_counted_ = true;
      ++outcomes_;
    }
    // The last level asked for: the run ends on its outcome panel.
    if (levels_ > 0 && outcomes_ >= levels_) {
      // The bus is held from the panel's first frame, but the run quits only after the reading
      // time, so the panel is seen.
      if (ready(engine, complete) || ready(engine, failed)) engine.quit();
      return true;
    }
  }
  if (ready(engine, complete)) {
    press(engine, complete, front_end_.playing_extra_level() ? "Home" : "Next");
    return true;
  }
  if (ready(engine, failed)) {
    int& tries = retries_[game::LevelSelection::levelno];
    // The old count is compared: the first two failures (0 and 1) press "restart", the third (2)
    // goes "Home". The counts are kept per level number for the whole run and are not reset by a
    // later success.
    press(engine, failed, tries++ < kRetries ? "restart" : "Home");
    return true;
  }
  if (ready(engine, gm->Panel.raw(0))) {
    press(engine, gm->Panel.raw(0), "resumee");
    return true;
  }
  if (ready(engine, gm->setting.raw())) {
    press(engine, gm->setting.raw(), "settingback");
    return true;
  }

  // A payment panel offers only PAY; when the coins are short, the panel
  // that says so offers the way on without paying.
  engine::Object* short_of_coins = player->Panel.raw(4);
  // Tested ahead of the payment panels, so that with both up the way on is pressed and not PAY.
  if (shown(short_of_coins)) {
    if (ready(engine, short_of_coins)) press(engine, short_of_coins, "");
    return true;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Object* payment = player->Panel.raw(i);
    if (!shown(payment)) continue;
    if (ready(engine, payment)) press(engine, payment, "");
    return true;
  }
  // A panel still being read does not end the search: a later one, or the start button, may be
  // ready sooner. panel_up then holds the bus if nothing was pressed.
  bool panel_up = false;
  for (int i = 0; i < player->INS.size(); ++i) {
    engine::Object* ins = player->INS.raw(static_cast<std::size_t>(i));
    if (!shown(ins)) continue;
    panel_up = true;
    if (ready(engine, ins)) {
      press(engine, ins, "");
      return true;
    }
  }
  if (ready(engine, player->startbutton.raw())) {
    press(engine, player->startbutton.raw(), "");
    return true;
  }
  // Wait while a cut camera shows the scene (the bridge and its ship).
  for (engine::Object* cut : {player->CAM.raw(), player->cubecam.raw(), player->zoomoutcam.raw(),
                              player->Camlevel2.raw(), player->caml8.raw()})
    if (shown(cut)) return true;
  return panel_up;
}

// Holding, the bus gets no gas and is slowed to a stop (a held brake at a
// standstill would reverse it).
void Autopilot::drive(engine::Engine& engine, bool hold) {
  auto* gm = manager(engine);
  if (gm == nullptr) return;
  engine::Object* bus = gm->vehicles.raw(static_cast<std::size_t>(game::Garage::_index));
  engine::Object* level = gm->Levels.raw(static_cast<std::size_t>(game::LevelSelection::levelno));
  if (bus == nullptr || level == nullptr || !bus->active_in_hierarchy()) return;
  auto* controller = bus->get_component<sdk::vehicle::VehicleController>();
  auto* guidance = level->get_component<game::Guidance>();
  if (controller == nullptr || guidance == nullptr) return;

  const float speed = controller->forward_speed();
  // The way the guidance shows, from the bus; none once every goal is reached.
  if (hold || guidance->route().size() < 2) {
    controller->set_autopilot_input({0.0f, speed > 0.5f ? 0.6f : 0.0f, 0.0f});
    return;
  }
  const AutopilotRoute route(guidance->route(), kKeepRight);
  const float progress = route.nearest_distance(bus->position());
  // The aim point moves ahead with speed, which steadies the steering: 7 m at a standstill, 13.6 m
  // at 11 m/s. Rolling backwards counts as standing.
  const float look = 7.0f + 0.6f * std::max(speed, 0.0f);
  const engine::Vec2 aim = route.point_at(progress + look) - bus->position();
  const float error = wrap_degrees(engine::degrees(std::atan2(aim.y, aim.x)) - bus->rotation());

  float target = std::min(kCruiseSpeed, controller->top_speed);
  // Each sharp corner caps the speed at what the planned braking can bring down to kCornerSpeed 6
  // m before it, by v^2 = u^2 + 2as. A corner 16 m ahead allows sqrt(25 + 2 * 2.5 * 10) = 8.7 m/s;
  // from 6 m before it until 4 m past it the cap is 5.
  for (const Corner& c : corners(route))
    if (c.at > progress - 4.0f && c.angle > 30.0f)
      target = std::min(target,
                        std::sqrt(kCornerSpeed * kCornerSpeed + 2 * kBraking * std::max(0.0f, c.at - progress - 6.0f)));

  sdk::vehicle::VehicleInput input;
  // Angles grow counterclockwise, so an aim point to the left gives a positive error and a
  // negative steer: 10 degrees left is -0.4, and 25 or more is full lock.
  input.steer = std::clamp(-error / kFullSteerAngle, -1.0f, 1.0f);
  // From 0.3 below the target to 0.8 above it neither pedal is pressed, which keeps gas and brake
  // from alternating around the target.
  if (speed < target - 0.3f) input.throttle = std::clamp((target - speed) * 0.6f, 0.25f, 1.0f);
  if (speed > target + 0.8f && speed > 0.5f) input.brake = std::clamp((speed - target) * 0.4f, 0.1f, 1.0f);
  controller->set_autopilot_input(input);
}

}  // namespace app

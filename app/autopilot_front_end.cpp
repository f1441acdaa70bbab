/*
 * Walks the front-end screens one button press at a time. step finds the handler for the active
 * scene and runs it once the pause after the last press is over; the handler picks the next button
 * from step_, the number of presses made since the scene loaded, or from the saved progress. A
 * press that finds no usable button leaves step_ alone, so the same button is tried again each
 * frame until waited_for gives up and ends the run. stage_ and came_from_level_ survive scene
 * loads and decide where the next menu visit leads.
 */
#include "app/autopilot_front_end.h"

#include <utility>

#include "app/autopilot.h"
#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"
#include "game/frontend/Garage.h"

namespace app {

namespace {

constexpr int kLevels = 10;
// Held in next_press_, it silences the handlers until scene_loaded sets a real time again.
constexpr double kNever = 1e30;

bool shown(const engine::Object* o) { return o != nullptr && o->active_in_hierarchy(); }

}  // namespace

void FrontEndPilot::scene_loaded(engine::Engine& engine) {
  next_press_ = engine.time().unscaled_time + kPause;
  step_ = 0;
  // A negative target means that no bus has been chosen yet.
  target_ = -1;
  bought_ = false;
  waiting_for_.clear();
}

bool FrontEndPilot::press(engine::Engine& engine, const std::string& path) {
  engine::Object* o = engine.active_scene().find(path);
  auto* button = shown(o) ? o->get_component<engine::Button>() : nullptr;
  if (button == nullptr || !button->usable()) {
    // The last argument tells an absent button from one that is hidden or unusable; it affects
    // only the wording of the report.
    waited_for(engine, path, o == nullptr || o->get_component<engine::Button>() == nullptr);
    return false;
  }
  waiting_for_.clear();
  next_press_ = engine.time().unscaled_time + kPause;
  ++step_;
  engine.events().write("autopilot", {{"press", reached_operation(*button)}, {"path", path}});
  return button->press();
}

void FrontEndPilot::waited_for(engine::Engine& engine, const std::string& path, bool missing) {
  const double now = engine.time().unscaled_time;
  // A different path restarts the clock, so waits for separate buttons do not add up.
  if (path != waiting_for_) {
    waiting_for_ = path;
    waiting_since_ = now;
  }
  // stuck_ stays set, so the report and the quit happen once even if further frames run.
  if (stuck_ || now - waiting_since_ < kLongestWait) return;
  stuck_ = true;
  const std::string what = missing ? "has no button" : "keeps hidden or unusable the button";
  engine.diagnostics().report("autopilot: the screen '" + engine.active_scene().name() + "' " + what + " '" + path +
                              "' it needs (waited " + std::to_string(static_cast<int>(kLongestWait)) +
                              " s); the run ends with exit code 4: check that scene's file");
  engine.quit();
}

bool FrontEndPilot::all_levels_completed(engine::Engine& engine) const {
  for (int n = 0; n < kLevels; ++n)
    if (engine.settings().get_int(game::keys::level(n)) != 1) return false;
  return true;
}

bool FrontEndPilot::step(engine::Engine& engine) {
  using Screen = void (FrontEndPilot::*)(engine::Engine&);
  static constexpr std::pair<const char*, Screen> kScreens[] = {
      {game::scenes::UserProfile, &FrontEndPilot::profile},
      {game::scenes::MainMenu, &FrontEndPilot::menu},
      {game::scenes::Garage, &FrontEndPilot::garage},
      {game::scenes::LevelSelection, &FrontEndPilot::level_selection},
  };
  const std::string& scene = engine.active_scene().name();
  for (const auto& [name, screen] : kScreens) {
    if (scene != name) continue;
    // A known screen returns true even during the pause, so the result says whether the scene is
    // handled, not whether something was pressed.
    if (engine.time().unscaled_time >= next_press_) (this->*screen)(engine);
    return true;
  }
  return false;
}

void FrontEndPilot::profile(engine::Engine& engine) {
  switch (step_) {
    case 0: {
      auto* field = engine.active_scene().find("Canvas/Card/NameField");
      if (auto* input = field ? field->get_component<engine::TextInput>() : nullptr) input->append(kName);
      press(engine, "Canvas/Card/SaveName");
      break;
    }
    case 1:
      press(engine, "Canvas/Card/Flags/Flag2");
      break;
    case 2:
      press(engine, "Canvas/Card/Avatars/Avatar3");
      break;
    case 3:
      press(engine, "Canvas/Card/SaveAvatar");
      break;
    case 4:
      press(engine, "Canvas/Card/Next");
      break;
    default:
      break;  // the loading panel is up until the menu opens
  }
}

// Each visit to the menu after a level decides what comes next: more of the
// ten levels, the extra level with a new bus, or the way out.
void FrontEndPilot::menu(engine::Engine& engine) {
  // Clearing came_from_level_ lets one return from a level move the stage at most once, however
  // many frames or menu visits follow. The first return with all ten levels completed leads to the
  // extra level, and the return after that one to quitting.
  if (step_ == 0 && came_from_level_) {
    came_from_level_ = false;
    if (stage_ == Stage::ExtraLevel)
      stage_ = Stage::Quitting;
    else if (all_levels_completed(engine))
      stage_ = Stage::ExtraLevel;
  }
  if (stage_ != Stage::Quitting) {
    if (step_ == 0) press(engine, "Canvas/MainPanel/Play");
    return;
  }
  if (step_ == 0)
    press(engine, "Canvas/MainPanel/Exit");
  else if (step_ == 1)
    press(engine, "Canvas/ExitPanel/Box/Yes");
}

void FrontEndPilot::garage(engine::Engine& engine) {
  auto* shop = find_in_scene<game::Garage>(engine.active_scene());
  if (shop == nullptr) return;
  const int count = shop->Vehicle.size();
  auto owned = [&engine](int i) { return engine.settings().get_int(game::keys::Vehicle(i)) == 1; };
  const int coins = engine.settings().get_int(game::keys::TotalCash);

  // A result panel from the last press is closed first.
  for (const char* result : {"Canvas/NotEnoughCoins", "Canvas/PurchaseDone"})
    if (shown(engine.active_scene().find(result))) {
      press(engine, std::string(result) + "/Box/Ok");
      return;
    }
  if (target_ < 0) {
    // Once a visit: the cheapest bus not owned, when the coins suffice;
    // then the newest owned.
    int cheapest = -1;
    // A bus without a price is passed over, and of equal prices the first wins. With bus 0 owned
    // and prices 0, 500, 300, bus 2 is the cheapest.
    for (int i = 0; i < count && i < static_cast<int>(shop->VehiclePrice.size()); ++i)
      if (!owned(i) && (cheapest < 0 || shop->VehiclePrice[static_cast<std::size_t>(i)] <
                                            shop->VehiclePrice[static_cast<std::size_t>(cheapest)]))
        cheapest = i;
    if (!bought_ && cheapest >= 0 && coins >= shop->VehiclePrice[static_cast<std::size_t>(cheapest)]) {
      target_ = cheapest;
    } else {
      // The newest is the owned bus with the highest index; with none owned the target stays 0.
      target_ = 0;
      for (int i = 0; i < count; ++i)
        if (owned(i)) target_ = i;
    }
  }
  const int shown_index = game::Garage::_index;
  // One step per press: with bus 1 shown and bus 3 wanted, the right arrow is pressed twice, a
  // pause apart.
  if (shown_index < target_) {
    press(engine, "Canvas/BtnRight");
  } else if (shown_index > target_) {
    press(engine, "Canvas/BtnLeft");
  } else if (!owned(shown_index)) {
    press(engine, "Canvas/Buy");
    bought_ = true;
    // Dropping the target makes a later call choose again from what is owned by then, and bought_
    // rules out a second purchase in this visit.
    target_ = -1;
  } else if (press(engine, "Canvas/Select")) {
    next_press_ = kNever;  // on the way to level selection
  }
}

void FrontEndPilot::level_selection(engine::Engine& engine) {
  if (step_ == 0) {
    // Finds the first level not completed, counted from 0 while the buttons count from 1: with
    // levels 0 to 2 done, level is 3 and Level4 is pressed. With all ten done it goes back to
    // Level1.
    int level = 0;
    while (level < kLevels && engine.settings().get_int(game::keys::level(level)) == 1) ++level;
    if (level == kLevels) level = 0;
    press(engine, "Canvas/Levels/Level" + std::to_string(level + 1));
  } else if (step_ == 1) {
    if (press(engine, "Canvas/Play")) next_press_ = kNever;  // on the way to the level
  }
}

}  // namespace app

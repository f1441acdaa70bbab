// A canopy's picture fades while a bus is under it and comes back once it has left.

#include "game/gameplay/CanopyFade.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "tests/support/test_engine.h"

namespace {

// A canopy 20 x 10 m turned a quarter (so 10 m across x, 20 m along y), at
// (100, 0), reaching 2 m past its edges; one bus, one switched off.
const char* const kScene = R"({"objects": [
  {"name": "Canopy", "position": [100, 0], "rotation": 90, "components": [
    {"type": "Sprite", "atlas": "world.atlas.json", "frame": "fuel_canopy", "size": [20, 10], "color": "#ffffffc8"},
    {"type": "CanopyFade", "vehicles": ["Bus", "Parked"], "reach": 2, "faded": 0.25, "seconds": 0.5}]},
  {"name": "Bus", "position": [0, 0]},
  {"name": "Parked", "active": false, "position": [100, 0]}
]})";

TEST(CanopyFade, ItsPictureFadesWhileABusIsUnderItAndComesBackOnceItHasLeft) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  engine::Object& bus = *e->active_scene().find("Bus");
  const auto& picture = *e->active_scene().find("Canopy")->get_component<engine::Sprite>();
  const auto& fade = *e->active_scene().find("Canopy")->get_component<game::CanopyFade>();
  testing_support::run_frames(*e, 10);
  EXPECT_EQ(picture.color.a, 0xc8) << "no bus under it (the one parked under it is switched off)";
  // Where the bus's centre counts as under the turned canopy: 5 m + 2 m across, 10 m + 2 m along.
  const struct {
    engine::Vec2 at;
    bool under;
  } places[] = {{{100, 0}, true},     {{106.5f, 0}, true},    {{107.5f, 0}, false},
                {{100, 11.5f}, true}, {{100, -12.5f}, false}, {{0, 0}, false}};
  for (const auto& place : places) {
    bus.set_position(place.at);
    testing_support::run_frames(*e, 30);  // 0.5 s: faded all the way, or back
    EXPECT_NEAR(fade.opacity(), place.under ? 0.25f : 1.0f, 1e-4f) << place.at.x << ", " << place.at.y;
    EXPECT_EQ(picture.color.a, place.under ? 50 : 0xc8) << place.at.x << ", " << place.at.y;
  }
  bus.set_position({100, 0});
  testing_support::run_frames(*e, 15);  // half the time: half way
  EXPECT_NEAR(fade.opacity(), 0.625f, 0.02f);
}

}  // namespace

// The loading screen: its delayed start, its progress text and bar, and the
// scene switch it lets in.

#include "game/foundation/Loading.h"

#include <gtest/gtest.h>

#include "engine/core/event_log.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;
using testing_support::run_until;

struct Shown {
  long long frame;
  std::string text;
  float bar;
};
std::vector<Shown> g_shown;

// Notes what the loading screen shows at the end of each frame's updates.
class LoadingWatch : public engine::Component {
 public:
  void on_late_update() override {
    auto* loading = object().get_component<game::Loading>();
    g_shown.push_back({engine().time().frame, loading->m_Text->text(), loading->Loadingbar->value()});
  }
};

std::unique_ptr<engine::Engine> loading_engine() {
  g_shown.clear();
  auto e = testing_support::make_test_engine();
  e->types().add<LoadingWatch>("LoadingWatch");
  e->load_scene_file_now(fixture_scene("loading"));
  return e;
}

TEST(Loading, AsksForItsLoadAfterItsDelayInGameTime) {
  auto e = loading_engine();
  auto* loading = e->find("LoadingScreen")->get_component<game::Loading>();
  run_until(*e, 2.0 - 1.0 / 60.0);
  EXPECT_TRUE(loading->is_invoking("Load"));
  run_until(*e, 2.0);
  EXPECT_FALSE(loading->is_invoking("Load"));
  // The sequence waits one frame, then asks and shows the first progress.
  EXPECT_EQ(g_shown.back().text, "waiting");
  e->step_frame(testing_support::kFrame);
  EXPECT_EQ(g_shown.back().text, "Loading: 0%");
}

TEST(Loading, NeverLoadsWhileTimeStandsStill) {
  auto e = loading_engine();
  e->set_time_scale(0.0);
  run_until(*e, 10.0);
  EXPECT_TRUE(e->find("LoadingScreen")->get_component<game::Loading>()->is_invoking("Load"));
  EXPECT_EQ(g_shown.back().text, "waiting");
  EXPECT_EQ(e->active_scene().name(), "loading");
}

TEST(Loading, ShowsNinetyAndLetsTheSceneInWithinTheSameFrame) {
  auto e = loading_engine();
  const auto events = testing_support::record_events(*e);
  run_until(*e, 3.0);
  const auto scenes = events->where({{"type", "scene"}});
  ASSERT_EQ(scenes.size(), 1u) << *events;
  EXPECT_EQ(e->active_scene().name(), "MainMenu");
  const Shown& last = g_shown.back();
  EXPECT_EQ(last.text, "Loading: 90%");
  EXPECT_FLOAT_EQ(last.bar, 0.9f);
  EXPECT_EQ(last.frame, scenes.front()["frame"]);
  // Every text on the way was a whole loading text; 100 never shows.
  for (const auto& shown : g_shown) EXPECT_NE(shown.text, "Loading: 100%");
}

TEST(Loading, WritesTheProgressWithSevenSignificantDigitsUnrounded) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},  {0.45f, "45"},    {1.0f / 3.0f, "33.33333"},  {0.9f, "90"},
      {0.3f, "30"}, {0.125f, "12.5"}, {0.123456789f, "12.34568"}, {0.0000123f, "0.00123"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(game::progress_number(value), text) << value;
}

}  // namespace

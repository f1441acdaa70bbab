// The gameplay screen's texts fit their boxes: a label's words, wrapped to
// its width as the renderer wraps them, are no taller than its box, so no
// line runs into a neighbour. Every label of every level, shown or not,
// measured with the game's font. And no widget of the screen lies under a
// banner that may be up while it is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_element.h"
#include "game/ads/AdsManager.h"
#include "sdk/ads/ad_network.h"
#include "tests/game/gameplay/gameplay_scene.h"
#include "tests/support/test_engine.h"

namespace {

class GameplayLayout : public gameplay_testing::LevelScene {
 protected:
  // Lines the text takes when wrapped at width, word by word.
  int wrapped_lines(const std::string& text, float size, float width) {
    const auto& overlay = engine::Overlay::of(*engine_);
    int lines = 0;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      ++lines;
      std::istringstream words(paragraph);
      std::string line;
      for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && overlay.measure_text(longer, size).x > width) {
          ++lines;
          line = word;
        } else {
          line = longer;
        }
      }
    }
    return lines;
  }
};

TEST_F(GameplayLayout, EveryLabelOfEveryLevelFitsItsBox) {
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    start(level);
    frames(2);
    const float line_height = engine::Overlay::of(*engine_).measure_text("Ag", 20).y / 20;
    engine_->active_scene().for_each_object([&](engine::Object& o) {
      const auto* label = o.get_component<engine::Label>();
      if (label == nullptr || label->text().empty()) return;
      const int lines = wrapped_lines(label->text(), label->font_size, label->size.x);
      EXPECT_LE(lines * label->font_size * line_height, label->size.y + 2.0f)
          << o.path() << ": \"" << label->text() << "\" takes " << lines << " lines";
    });
  }
}

// The banners the gameplay scene may show: the top-right one the menus leave
// up, and while paused the pause panel's top-left one and medium rectangle.
struct BannerCase {
  const char* name;
  sdk::ads::AdSize size;
  sdk::ads::AdPosition position;
  bool while_paused_only;
};

const BannerCase kBanners[] = {
    {"top-right banner", sdk::ads::AdSize::banner(), sdk::ads::AdPosition::TopRight, false},
    {"top-left banner", sdk::ads::AdSize::banner(), sdk::ads::AdPosition::TopLeft, true},
    {"medium rectangle", sdk::ads::AdSize::medium_rectangle(), sdk::ads::AdPosition::BottomLeft, true},
};

// Landscape windows of 16:9 (and the common near-16:9 laptop one).
const engine::Vec2 kWindows[] = {{854, 480},  {1024, 576},  {1280, 720},  {1366, 768},
                                 {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

// The controls the pause panel hides while it is up (they lie where its
// rectangle goes).
constexpr std::string_view kHiddenWhilePaused = "Canvas/DrivingControls/Steering/";

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

TEST_F(GameplayLayout, NoWidgetLiesUnderABannerThatMayBeUpWithItAtAnyWindowSize) {
  start(0);
  frames(2);
  auto& overlay = engine::Overlay::of(*engine_);
  int widgets = 0;
  for (const engine::Vec2 window : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + "x" + std::to_string(static_cast<int>(window.y)));
    engine::set_ui_screen_size(window);
    overlay.set_screen_size(window);
    engine_->active_scene().for_each_object([&](engine::Object& o) {
      const auto* widget = o.get_component<engine::UiElement>();
      const std::string path = o.path();
      // Covers (a dimmed screen behind a dialog) lie under everything by design.
      if (widget == nullptr || path.rfind("Canvas/", 0) != 0 || (widget->stretch.x >= 1 && widget->stretch.y >= 1))
        return;
      ++widgets;
      const engine::ScreenRect rect = widget->screen_rect();
      for (const BannerCase& banner : kBanners) {
        if (banner.while_paused_only && path.rfind(kHiddenWhilePaused, 0) == 0) continue;
        const engine::ScreenRect ad = sdk::place_box(overlay, sdk::ads::banner_box(banner.size, banner.position));
        EXPECT_FALSE(overlap(rect, ad)) << path << " [" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h
                                        << "] lies under the " << banner.name;
      }
    });
  }
  engine::set_ui_screen_size(engine::kReferenceScreen);
  EXPECT_GT(widgets, 100) << "the whole screen was looked at";
}

// A camera's inset keeps its outline round it whatever the window's shape: on a
// phone wider than 16:9 the insets widen with the window, and outlines laid
// out in the reference layout stood beside them.
TEST_F(GameplayLayout, EachInsetsOutlineSurroundsItsCameraAtAnyWindowShape) {
  start(0);
  frames(2);
  struct Inset {
    const char* camera;
    const char* outline;
  };
  const Inset insets[] = {{"MapCamera", "Canvas/DrivingControls/MapFrame"},
                          {"Buses/CityBus/Mirror", "Canvas/MirrorFrames/Frame0"}};
  const engine::Vec2 windows[] = {{1280, 720}, {844, 390}, {2340, 1080}, {1024, 768}, {3840, 2160}};
  for (const engine::Vec2 window : windows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + "x" + std::to_string(static_cast<int>(window.y)));
    engine::set_ui_screen_size(window);
    const float border = 3 * engine::ui_scale();
    for (const Inset& inset : insets) {
      SCOPED_TRACE(inset.outline);
      const engine::Object* camera = engine_->find(inset.camera);
      const engine::Object* outline = engine_->find(inset.outline);
      ASSERT_NE(camera, nullptr);
      ASSERT_NE(outline, nullptr);
      const engine::ScreenRect view = camera->get_component<engine::Camera>()->viewport_rect();
      const engine::ScreenRect box = outline->get_component<engine::UiElement>()->screen_rect();
      EXPECT_NEAR(box.x, view.x - border, 0.01f);
      EXPECT_NEAR(box.y, view.y - border, 0.01f);
      EXPECT_NEAR(box.x + box.w, view.x + view.w + border, 0.01f);
      EXPECT_NEAR(box.y + box.h, view.y + view.h + border, 0.01f);
    }
  }
  engine::set_ui_screen_size(engine::kReferenceScreen);
}

// As a player meets it: the top-right banner the menus leave up, every ad
// filling, then the pause panel's banners. No widget on the screen at that
// moment lies under a banner the network shows.
class GameplayWithAds : public ::testing::Test {
 protected:
  void TearDown() override { game::LevelSelection::levelno = 0; }

  void start(int level) {
    game::LevelSelection::levelno = level;
    game::Garage::_index = 0;
    engine_ = testing_support::make_test_engine();
    engine_->device().set_memory_mb_override(4096);
    sdk::ads::AdNetworkSettings quick;
    quick.countdown = 0.0;
    sdk::ads::AdNetwork::install(*engine_, quick);
    engine_->load_scene_file_now(testing_support::fixture_scene("ads_service"));
    testing_support::run_frames(*engine_, 2);
    game::AdsManager::current().banner_operation("showAdMobBannerTopRight");
    engine_->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
    testing_support::run_frames(*engine_, 60);
  }

  // The widgets on the screen now that lie under a banner shown now.
  std::vector<std::string> covered() {
    auto& overlay = engine::Overlay::of(*engine_);
    std::vector<engine::ScreenRect> ads;
    for (const auto* view : sdk::ads::AdNetwork::of(*engine_).visible_banners())
      ads.push_back(sdk::place_box(overlay, sdk::ads::banner_box(view->size(), view->position())));
    std::vector<std::string> out;
    engine_->active_scene().for_each_object([&](engine::Object& o) {
      const auto* widget = o.get_component<engine::UiElement>();
      if (widget == nullptr || !o.active_in_hierarchy() || (widget->stretch.x >= 1 && widget->stretch.y >= 1)) return;
      for (const auto& ad : ads)
        if (overlap(widget->screen_rect(), ad)) out.push_back(o.path());
    });
    return out;
  }
  int banners() { return static_cast<int>(sdk::ads::AdNetwork::of(*engine_).visible_banners().size()); }

  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(GameplayWithAds, NoWidgetOnTheScreenLiesUnderAShownBannerWhileDrivingOrPaused) {
  start(4);  // the fifth level drives from its first frame
  ASSERT_EQ(banners(), 1) << "the top-right banner";
  EXPECT_EQ(covered(), std::vector<std::string>{});
  auto* manager = engine_->find("GameManager")->get_component<game::GameManager>();
  manager->pausee();
  testing_support::run_frames(*engine_, 2 * 60 + 30);
  ASSERT_TRUE(engine_->find("Canvas/PausePanel")->active_in_hierarchy());
  ASSERT_EQ(banners(), 3) << "and the pause panel's top-left banner and rectangle";
  EXPECT_EQ(covered(), std::vector<std::string>{});
}

}  // namespace

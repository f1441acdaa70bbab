// Screen pictures drawn tinted, turned or scaled come from kept copies once
// they hold still, and look as SDL draws them directly.

#include "engine/render/picture_copies.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/kept_copies.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/ui/picture.h"
#include "tests/support/png_frame.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

using Frame = testing_support::PngFrame;

// The largest difference of a channel between two frames, and how many pixels differ at all.
std::pair<int, int> difference(const Frame& a, const Frame& b) {
  int largest = 0, differ = 0;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w; ++x) {
      const Uint32 p = a.at(x, y), q = b.at(x, y);
      int d = 0;
      for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
      largest = std::max(largest, d);
      differ += d > 0;
    }
  return {largest, differ};
}

struct Shown {
  const char* image;
  engine::Vec2 at, size;
  engine::Color tint;
  float rotation;
  engine::Vec2 pivot{0.5f, 0.5f};
};

// Coloured bands to blend over, then the pictures.
std::unique_ptr<engine::Engine> screen_of(const std::vector<Shown>& shown) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& canvas = e->active_scene().add_root("Canvas");
  auto add = [&](const std::string& name, engine::Vec2 at, engine::Vec2 size) -> engine::Picture& {
    auto& p = canvas.add_child(name).add_component<engine::Picture>();
    p.anchor_point = {0, 0};
    p.offset = at;
    p.size = size;
    return p;
  };
  for (int i = 0; i < 8; ++i)
    add("Band" + std::to_string(i), {static_cast<float>(160 * i), 0}, {160, 720}).color = {
        static_cast<std::uint8_t>(31 * i), static_cast<std::uint8_t>(200 - 23 * i),
        static_cast<std::uint8_t>(90 + 20 * i), 255};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    engine::Picture& p = add("Shown" + std::to_string(i), shown[i].at, shown[i].size);
    p.image = shown[i].image;
    p.color = shown[i].tint;
    p.rotation = shown[i].rotation;
    p.pivot = shown[i].pivot;
  }
  testing_support::run_frames(*e, 1);
  e->module<engine::Renderer>()->draw_in_window_format();
  return e;
}

TEST(PictureCopies, ACopyHeldStillShowsWhatTheDirectDrawShows) {
  const engine::Color wheel_tint{0xec, 0xef, 0xf1, 0xee};
  const std::vector<Shown> shown = {
      // The steering wheel: a 192-pixel file drawn at 210, tinted and see-through, turned.
      {"steering_wheel.png", {40.5f, 480.25f}, {210, 210}, wheel_tint, 0.0f},
      {"steering_wheel.png", {300.3f, 400.7f}, {210, 210}, wheel_tint, 37.3f},
      {"steering_wheel.png", {560, 470}, {210, 210}, wheel_tint, 90.0f},
      {"steering_wheel.png", {820.8f, 400}, {210, 210}, wheel_tint, -123.71f},
      {"steering_wheel.png", {1040, 60}, {180, 120}, {255, 255, 255, 255}, 200.0f, {0.2f, 0.9f}},
      // Tinted and scaled, not turned; opaque-tinted and see-through-tinted.
      {"coin.png", {100.6f, 80.2f}, {96, 96}, {255, 200, 120, 255}, 0.0f},
      {"heart.png", {300, 90}, {70, 60}, {255, 255, 255, 128}, 0.0f},
      {"avatar3.png", {500.5f, 60}, {150, 150}, {200, 220, 255, 255}, 12.5f},
  };
  auto e = screen_of(shown);
  auto& renderer = *e->module<engine::Renderer>();
  const testing_support::TempFolder dir("picture-copies");
  renderer.set_reference_drawing(true);
  renderer.save_screenshot(dir / "direct.png");
  renderer.set_reference_drawing(false);
  for (long long i = 1; i < engine::PictureCopies::kHoldFrames; ++i) renderer.draw();  // drawn directly
  EXPECT_EQ(renderer.picture_copies_kept(), 0u);
  renderer.save_screenshot(dir / "copied.png");  // held long enough: copied
  EXPECT_EQ(renderer.picture_copies_kept(), shown.size());
  renderer.save_screenshot(dir / "copied-again.png");  // from the copies
  Frame direct(dir / "direct.png"), copied(dir / "copied.png"), again(dir / "copied-again.png");
  ASSERT_NE(direct.surface, nullptr) << direct.error;
  ASSERT_NE(copied.surface, nullptr) << copied.error;
  ASSERT_NE(again.surface, nullptr) << again.error;
  // SDL blends a tinted picture and its copy with roundings of its own: where
  // the picture is see-through they may differ by two levels, no more. A copy
  // a pixel off, or turned about another point, differs by much more.
  const auto [largest, differ] = difference(direct, copied);
  EXPECT_LE(largest, 2) << differ << " pixels differ";
  EXPECT_EQ(difference(copied, again).first, 0);
  // The pictures were drawn at all: the wheel's grey rim over the green band.
  EXPECT_NE(direct.at(145, 495), copied.at(0, 0));
}

// Turned from the picture kept at its drawn size with its tint, to the nearest
// step of its turn, then kept at that step.
TEST(PictureCopies, APictureTurningEveryFrameIsTurnedFromItsTintedCopy) {
  auto e = screen_of({{"steering_wheel.png", {40, 480}, {210, 210}, {0xec, 0xef, 0xf1, 0xee}, 0.0f}});
  auto& renderer = *e->module<engine::Renderer>();
  auto* wheel = e->find("Canvas/Shown0")->get_component<engine::Picture>();
  const testing_support::TempFolder dir("picture-copies-turning");
  for (int i = 1; i <= 5; ++i) {
    wheel->rotation = 7.5f * static_cast<float>(i);
    renderer.draw();
  }
  EXPECT_EQ(renderer.picture_copies_kept(), 0u);
  for (const float angle : {45.0f, -163.3f, 90.0f, 271.5f, 12.37f}) {
    wheel->rotation = angle;
    renderer.save_screenshot(dir / "turning.png");
    renderer.draw();                             // drawn again: copied
    renderer.save_screenshot(dir / "kept.png");  // from the copy kept at its step
    renderer.set_blends_by_sdl(true);
    renderer.save_screenshot(dir / "kept_by_sdl.png");  // the same copy blended by SDL
    renderer.set_blends_by_sdl(false);
    // Drawn turned to the nearest step: as SDL turns it to that step.
    const float step = engine::KeptCopies::kTurnStepDegrees;
    wheel->rotation = std::round(angle / step) * step;
    renderer.set_reference_drawing(true);
    renderer.save_screenshot(dir / "direct.png");
    renderer.set_reference_drawing(false);
    Frame turning(dir / "turning.png"), kept(dir / "kept.png"), direct(dir / "direct.png");
    ASSERT_NE(turning.surface, nullptr) << turning.error;
    EXPECT_LE(difference(turning, direct).first, 2) << angle << " degrees";
    EXPECT_LE(difference(kept, direct).first, 2) << angle << " degrees, kept";
    EXPECT_EQ(difference(kept, Frame(dir / "kept_by_sdl.png")).second, 0) << angle << " degrees, blended by SDL";
  }
  // Turns within half a step of each other show the same.
  wheel->rotation = -163.3f;
  renderer.save_screenshot(dir / "a.png");
  wheel->rotation = -163.2f;
  renderer.save_screenshot(dir / "b.png");
  EXPECT_EQ(difference(Frame(dir / "a.png"), Frame(dir / "b.png")).second, 0);
  EXPECT_EQ(renderer.picture_copies_kept(), 0u);
  EXPECT_EQ(renderer.pictures_kept_for_turning(), 1u);
}

// More pictures held still than the copies' cap holds: the rest are drawn
// directly (the same frame), with one diagnostic line.
TEST(PictureCopies, PastTheCapPicturesAreDrawnDirectlyWithOneLine) {
  std::vector<Shown> shown;
  // An opaque picture turned a little, in copies of about 0.7 MB each; copies
  // of opaque pixels are exact, however many are drawn over each other.
  for (int i = 0; i < 30; ++i)
    shown.push_back({"town.png",
                     {static_cast<float>(100 + 20 * i), 150},
                     {500, 300},
                     {255, 230, 200, 255},
                     1.0f + 0.5f * static_cast<float>(i)});
  auto e = screen_of(shown);
  int said = 0;
  e->diagnostics().events().add_listener(
      [&](const std::string& line) { said += line.find("MB kept for their copies") != std::string::npos; });
  auto& renderer = *e->module<engine::Renderer>();
  const testing_support::TempFolder dir("picture-copies-cap");
  renderer.set_reference_drawing(true);
  renderer.save_screenshot(dir / "direct.png");
  renderer.set_reference_drawing(false);
  for (long long i = 1; i < engine::PictureCopies::kHoldFrames; ++i) renderer.draw();
  renderer.save_screenshot(dir / "copied.png");
  const std::size_t kept = renderer.picture_copies_kept();
  EXPECT_GT(kept, 10u);
  EXPECT_LT(kept, shown.size());
  Frame direct(dir / "direct.png"), copied(dir / "copied.png");
  ASSERT_NE(copied.surface, nullptr) << copied.error;
  EXPECT_EQ(difference(direct, copied).second, 0);
  EXPECT_EQ(said, 1);
}

}  // namespace

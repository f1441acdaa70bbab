// The world's and the screen's kept copies of pictures share one cap: a frame
// that needs more draws the rest the slow way, with the same pixels.

#include "engine/render/kept_copies.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/core/scene.h"
#include "engine/render/picture_copies.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "tests/support/png_frame.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

using Frame = testing_support::PngFrame;

// How many rows of pixels differ between two frames of the same size.
int differing(const Frame& a, const Frame& b) {
  int differ = 0;
  for (int y = 0; y < a.surface->h; ++y)
    differ += std::memcmp(static_cast<const Uint8*>(a.surface->pixels) + y * a.surface->pitch,
                          static_cast<const Uint8*>(b.surface->pixels) + y * b.surface->pitch,
                          static_cast<std::size_t>(a.surface->w) * a.surface->format->BytesPerPixel) != 0;
  return differ;
}

// Buses scaled to a size of their own each (a copy each, about 1 MB at the
// largest), over each other, and opaque screen pictures turned a little (the
// screen's copies of opaque pixels are exact).
std::string scene_of(int buses, int screen_pictures) {
  std::string objects = R"({"name": "Eye", "components": [{"type": "Camera", "zoom": 14, "background": "#203040"}]})";
  for (int i = 0; i < buses; ++i)
    objects += R"(, {"name": "Bus)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 7 - 3) + ", " +
               std::to_string(i % 5 - 2) +
               R"(], "components": [{"type": "Sprite", "atlas": "world.atlas.json", "frame": "bus_city", "size": [)" +
               std::to_string(30 + i) + R"(, 20], "layer": )" + std::to_string(i) + "}]}";
  std::string pictures;
  for (int i = 0; i < screen_pictures; ++i)
    pictures += std::string(i == 0 ? "" : ", ") + R"({"name": "Shown)" + std::to_string(i) +
                R"(", "components": [{"type": "Picture", "image": "town.png", "anchor": "topLeft", "offset": [)" +
                std::to_string(100 + 20 * i) + R"(, 150], "size": [500, 300], "color": "#ffe6c8", "rotation": )" +
                std::to_string(1.0 + 0.5 * i) + "}]}";
  return R"({"objects": [)" + objects + R"(, {"name": "Canvas", "children": [)" + pictures + "]}]}";
}

// Photographs of the scene's first frame, its first with the screen's
// pictures copied and the next, with the copies' cap given; and how many
// lines said the cap was reached.
struct Photographs {
  std::vector<std::unique_ptr<Frame>> frames;
  int said = 0;
  std::size_t screen_copies = 0, bytes = 0;
};
Photographs photograph(const std::string& scene, std::size_t cap, const std::filesystem::path& dir) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, scene);
  Photographs p;
  e->diagnostics().events().add_listener(
      [&](const std::string& line) { p.said += line.find("MB kept for their copies") != std::string::npos; });
  auto& renderer = *e->module<engine::Renderer>();
  renderer.set_still_world(engine::Renderer::StillWorld::Off);
  renderer.set_kept_copies_cap(cap);
  renderer.save_screenshot(dir / "0.png");
  for (long long i = 1; i < engine::PictureCopies::kHoldFrames; ++i) renderer.draw();
  renderer.save_screenshot(dir / "1.png");  // the screen's pictures copied, as many as fit
  renderer.save_screenshot(dir / "2.png");
  for (const char* name : {"0.png", "1.png", "2.png"}) p.frames.push_back(std::make_unique<Frame>(dir / name));
  p.screen_copies = renderer.picture_copies_kept();
  p.bytes = renderer.kept_copy_bytes();
  return p;
}

TEST(KeptCopies, PastTheSharedCapPicturesAreDrawnTheSlowWayWithTheSamePixelsAndOneLine) {
  const struct {
    const char* what;
    int buses, screen_pictures;
  } cases[] = {
      {"the world's scaled pictures alone", 40, 0},
      {"the world's and the screen's together", 12, 30},
  };
  const testing_support::TempFolder dir("kept-copies");
  for (const auto& c : cases) {
    const std::string scene = scene_of(c.buses, c.screen_pictures);
    const Photographs all = photograph(scene, std::size_t{1} << 30, dir);  // room for every copy
    const Photographs capped = photograph(scene, engine::KeptCopies::kCapBytes, dir);
    EXPECT_EQ(all.said, 0) << c.what;
    EXPECT_GT(all.bytes, engine::KeptCopies::kCapBytes) << c.what;
    EXPECT_EQ(capped.said, 1) << c.what;
    EXPECT_LE(capped.bytes, engine::KeptCopies::kCapBytes) << c.what;
    if (c.screen_pictures > 0) {
      EXPECT_EQ(all.screen_copies, static_cast<std::size_t>(c.screen_pictures)) << c.what;
      EXPECT_GT(capped.screen_copies, 0u) << c.what;
      EXPECT_LT(capped.screen_copies, static_cast<std::size_t>(c.screen_pictures)) << c.what;
    }
    for (std::size_t i = 0; i < all.frames.size(); ++i) {
      ASSERT_NE(all.frames[i]->surface, nullptr) << all.frames[i]->error;
      ASSERT_NE(capped.frames[i]->surface, nullptr) << capped.frames[i]->error;
      EXPECT_EQ(differing(*all.frames[i], *capped.frames[i]), 0) << c.what << ", frame " << i;
    }
  }
}

// A copy goes after the first frame it has gone undrawn longer than the
// keeping time, whatever the other copies do; one drawn again meanwhile stays
// its full time from then.
TEST(KeptCopies, ACopyGoesAfterTheFirstFrameItWentUndrawnForLongerThanTheKeepingTime) {
  using K = engine::KeptCopies;
  K kept;
  const K::Key every{K::Kind::Drawn, nullptr}, again{K::Kind::Scaled, nullptr}, once{K::Kind::Turned, nullptr};
  kept.keep(every, {}, 0);
  kept.keep(again, {}, 0);
  // Kept a frame in; drawn again once, at the last frame it may be.
  const long long kept_at = 1, again_at = K::kKeepFrames;
  for (long long frame = 1; frame <= 3 * K::kKeepFrames + 3; ++frame) {
    if (frame == kept_at) kept.keep(once, {}, frame);
    if (frame == again_at) kept.find(again, frame);
    kept.find(every, frame);
    kept.end_frame(frame);
    SCOPED_TRACE(frame);
    EXPECT_EQ(kept.count(K::Kind::Drawn), 1u);
    EXPECT_EQ(kept.count(K::Kind::Scaled), frame <= again_at + K::kKeepFrames ? 1u : 0u);
    EXPECT_EQ(kept.count(K::Kind::Turned), frame >= kept_at && frame <= kept_at + K::kKeepFrames ? 1u : 0u);
  }
}

}  // namespace

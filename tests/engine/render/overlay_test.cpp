// The overlay the SDK stand-ins draw into: layer order, presses taken from
// the top, and layers that go away on their own.

#include "engine/render/overlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/test_engine.h"

namespace {

// Puts two entries into each drawing, a fill and then its name as text. The log belongs to the
// caller, so it must outlive the box.
struct Box : engine::OverlayLayer {
  Box(std::string name, engine::ScreenRect area, std::vector<std::string>* log)
      : name(std::move(name)), area(area), log(log) {}
  void draw(engine::Overlay& o) override {
    o.fill_rect(area, {0, 0, 0, 255});
    o.text(area, name, {255, 255, 255, 255}, 20);
  }
  bool on_press(engine::Vec2 p) override {
    // Logged before the area is tested, so the log shows who was asked, even when the answer is
    // no.
    log->push_back(name + ".press");
    return area.contains(p);
  }
  void on_release(engine::Vec2) override { log->push_back(name + ".release"); }
  std::string name;
  engine::ScreenRect area;
  std::vector<std::string>* log;
};

TEST(Overlay, DrawsLowOrdersFirstAndOffersPressesFromTheTop) {
  auto e = testing_support::make_test_engine();
  auto& overlay = engine::Overlay::of(*e);
  std::vector<std::string> log;
  Box banner("banner", {0, 0, 320, 50}, &log);
  auto full = std::make_unique<Box>("full", engine::ScreenRect{0, 0, 1280, 720}, &log);
  overlay.add_layer(*full, 10);
  overlay.add_layer(banner, 1);
  const auto& drawn = overlay.collect();
  // Two boxes of two entries each, so the texts sit at 1 and 3. The banner was added last, so only
  // its lower order puts it first.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[1].text, "banner");
  EXPECT_EQ(drawn[3].text, "full");

  // (10, 10) lies in both boxes: the full one takes it, so the banner must not be asked, and the
  // release goes to the taker.
  EXPECT_TRUE(overlay.offer_press({10, 10}));
  EXPECT_TRUE(overlay.offer_release({10, 10}));
  EXPECT_EQ(log, (std::vector<std::string>{"full.press", "full.release"}));

  full.reset();  // a closed full-screen ad: its layer leaves the overlay by itself
  log.clear();
  EXPECT_EQ(overlay.collect().size(), 2u);
  EXPECT_FALSE(overlay.offer_press({600, 600}));
  EXPECT_TRUE(overlay.offer_press({10, 10}));
  EXPECT_EQ(log, (std::vector<std::string>{"banner.press", "banner.press"}));
}

TEST(Overlay, PlacesRectanglesLikeTheReferenceLayoutScaledToTheScreen) {
  engine::Overlay overlay;
  overlay.set_screen_size({2560, 1440});
  EXPECT_FLOAT_EQ(overlay.scale(), 2.0f);
  const engine::ScreenRect top_left = overlay.place({0, 0}, {160, 25}, {320, 50});
  EXPECT_FLOAT_EQ(top_left.x, 0);
  EXPECT_FLOAT_EQ(top_left.w, 640);
  // At scale 2 the centre is at 1440 - 2 * 25 = 1390, and half the height of 100 brings the edge
  // to 1440.
  const engine::ScreenRect bottom = overlay.place({0.5f, 1}, {0, -25}, {320, 50});
  EXPECT_FLOAT_EQ(bottom.y + bottom.h, 1440);
  EXPECT_FLOAT_EQ(bottom.centre().x, 1280);
}

}  // namespace

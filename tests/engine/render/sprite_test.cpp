// Sprites: frames of an atlas drawn in the world, their animations, and the
// load errors of a bad atlas, frame or animation.

#include "engine/render/sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/atlas.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "tests/support/refused_scene.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::load_scene_text;

// A scene with one sprite of the world atlas; `sprite` is the component's extra fields.
std::string sprite_scene(const std::string& sprite, float zoom = 16, double rotation = 0) {
  return R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "depth": 1, "zoom": )" +
         std::to_string(zoom) + R"(, "background": "#000000"}]},
    {"name": "Bus", "rotation": )" +
         std::to_string(rotation) + R"(, "components": [{"type": "Sprite", "atlas": "world.atlas.json", )" + sprite +
         R"(}]}
  ]})";
}

// The frame of a scene with one sprite, saved and read back.
SDL_Surface* sprite_shot(const std::string& sprite, float zoom, double rotation, const std::filesystem::path& file) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, sprite_scene(sprite, zoom, rotation));
  testing_support::run_frames(*e, 1);
  e->module<engine::Renderer>()->save_screenshot(file);
  std::string error;
  SDL_Surface* shot = engine::read_png(file, error);
  EXPECT_NE(shot, nullptr) << error;
  return shot;
}

engine::Sprite& the_sprite(engine::Engine& e) { return *e.active_scene().find("Bus")->get_component<engine::Sprite>(); }

TEST(Sprite, DrawsItsFrameOfTheAtlasAndTheLargerPictureWhenZoomedIn) {
  for (const auto& [zoom, larger] : {std::pair{16.0f, false}, std::pair{40.0f, true}}) {
    auto e = testing_support::make_test_engine();
    const engine::Atlas& atlas = engine::atlas_file("world.atlas.json");
    const engine::AtlasFrame& frame = *atlas.find("bus_city");
    const std::string& picture = larger ? atlas.picture_2x : atlas.picture;
    load_scene_text(*e, sprite_scene(R"("frame": "bus_city")", zoom));
    testing_support::run_frames(*e, 1);
    // Left out, the size is the frame's pixels at the drawings' scale.
    EXPECT_FLOAT_EQ(the_sprite(*e).size.x, static_cast<float>(frame.w) / engine::kSpritePixelsPerMetre);
    const auto calls = e->module<engine::Renderer>()->record_frame();
    const engine::RecordedCall* drawn = nullptr;
    for (const auto& call : calls)
      if (call.kind == engine::RecordedCall::Kind::Picture) drawn = &call;
    ASSERT_NE(drawn, nullptr) << zoom;
    EXPECT_EQ(drawn->text, picture) << zoom;
    ASSERT_EQ(drawn->vertices.size(), 4u);
    // Upright on the screen, the first corner is the frame's top left and the
    // third its bottom right: SDL copies such a quad without its flip path.
    EXPECT_FLOAT_EQ(drawn->vertices[0].uv.x, static_cast<float>(frame.x) / static_cast<float>(atlas.width));
    EXPECT_FLOAT_EQ(drawn->vertices[0].uv.y, static_cast<float>(frame.y) / static_cast<float>(atlas.height));
    EXPECT_FLOAT_EQ(drawn->vertices[2].uv.x, static_cast<float>(frame.x + frame.w) / static_cast<float>(atlas.width));
    EXPECT_FLOAT_EQ(drawn->vertices[2].uv.y, static_cast<float>(frame.y + frame.h) / static_cast<float>(atlas.height));
    EXPECT_LT(drawn->vertices[0].at.y, drawn->vertices[2].at.y) << zoom;
    // On the screen the sprite is as wide as its size at the camera's zoom.
    EXPECT_NEAR(drawn->vertices[2].at.x - drawn->vertices[0].at.x, the_sprite(*e).size.x * zoom, 0.5f) << zoom;
  }
}

// A frame far from the atlas's top left, drawn large: it must show itself,
// not a neighbour (SDL's software triangles overflow on such a quad drawn whole).
TEST(Sprite, AFrameDrawnLargeShowsItselfWhereverItLiesInTheAtlas) {
  auto e = testing_support::make_test_engine();
  load_scene_text(*e, sprite_scene(R"("frame": "cone", "size": [14, 14])", 44));
  testing_support::run_frames(*e, 1);
  const testing_support::TempFolder dir("sprite");
  e->module<engine::Renderer>()->save_screenshot(dir / "cone.png");
  std::string error;
  SDL_Surface* shot = engine::read_png(dir / "cone.png", error);
  ASSERT_NE(shot, nullptr) << error;
  // The cone's stripes from its tip outwards, as art/world/cone.svg draws them.
  const struct {
    int dx;
    Uint8 r, g, b;
  } rings[] = {{0, 0xff, 0x9e, 0x40},
               {58, 0xff, 0xff, 0xff},
               {97, 0xff, 0x6d, 0x00},
               {144, 0xff, 0xff, 0xff},
               {192, 0xff, 0x6d, 0x00}};
  for (const auto& ring : rings) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(shot->pixels) + 360 * shot->pitch + (640 + ring.dx) * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, shot->format, &r, &g, &b);
    EXPECT_NEAR(r, ring.r, 8) << ring.dx;
    EXPECT_NEAR(g, ring.g, 8) << ring.dx;
    EXPECT_NEAR(b, ring.b, 8) << ring.dx;
  }
  SDL_FreeSurface(shot);
}

// Turned a quarter, its corners make an upright rectangle on the screen, which
// SDL's software renderer draws as a copy of the picture untransposed (it
// showed another part of the atlas). It must look as it does turned a hair
// further, where SDL draws triangles.
TEST(Sprite, TurnedByQuartersItShowsItsOwnFrameTurned) {
  const testing_support::TempFolder dir("turned");
  for (const double turn : {90.0, 180.0, 270.0, -90.0}) {
    SDL_Surface* exact = sprite_shot(R"("frame": "bus_city")", 16, turn, dir / "exact.png");
    SDL_Surface* near = sprite_shot(R"("frame": "bus_city")", 16, turn + 0.01, dir / "near.png");
    ASSERT_TRUE(exact != nullptr && near != nullptr);
    auto rgb = [](const SDL_Surface* shot, int x, int y) {
      Uint32 value = 0;
      std::memcpy(&value, static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4, 4);
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(value, shot->format, &r, &g, &b);
      return std::array<int, 3>{r, g, b};
    };
    // A pixel matches when one within a pixel of it in the other frame has its colour.
    int drawn = 0, different = 0;
    for (int y = 1; y + 1 < exact->h; ++y)
      for (int x = 1; x + 1 < exact->w; ++x) {
        const auto a = rgb(exact, x, y);
        drawn += a[0] + a[1] + a[2] > 0;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            const auto b = rgb(near, x + dx, y + dy);
            found = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <= 48;
          }
        different += !found;
      }
    EXPECT_GT(drawn, 5000) << turn;
    EXPECT_LT(different, drawn / 50) << turn << " degrees: " << different << " of " << drawn << " pixels differ";
    SDL_FreeSurface(exact);
    SDL_FreeSurface(near);
  }
}

TEST(Sprite, PlaysItsAnimationAtItsRateAndShowsAStillFrameOnRequest) {
  auto e = testing_support::make_test_engine();
  load_scene_text(*e, sprite_scene(R"("frame": "bus_indicator_off",
      "animations": {"blink": {"frames": ["bus_indicator_on", "bus_indicator_off", "bus_brake_on"], "fps": 4},
                     "once": {"frames": ["bus_brake_on", "bus_brake_off"], "fps": 4, "loop": false}})"));
  engine::Sprite& s = the_sprite(*e);
  testing_support::run_frames(*e, 1);
  EXPECT_EQ(s.frame_shown(), "bus_indicator_off");
  s.play("blink");
  const struct {
    double after;  // seconds since it began
    const char* frame;
  } blink[] = {{0.1, "bus_indicator_on"}, {0.3, "bus_indicator_off"}, {0.6, "bus_brake_on"}, {0.8, "bus_indicator_on"}};
  const double began = e->time().time;
  for (const auto& step : blink) {
    while (e->time().time < began + step.after) e->step_frame(testing_support::kFrame);
    EXPECT_EQ(s.frame_shown(), step.frame) << step.after;
  }
  s.play("once");
  testing_support::run_frames(*e, 60);
  EXPECT_EQ(s.frame_shown(), "bus_brake_off") << "an animation that does not loop stays on its last frame";
  s.show("bus_wheel");
  testing_support::run_frames(*e, 10);
  EXPECT_EQ(s.frame_shown(), "bus_wheel");
  EXPECT_TRUE(s.playing().empty());
}

TEST(Sprite, AMissingFrameOrAnAnimationWithoutFramesIsALoadErrorNamingTheFileObjectAndFrame) {
  const struct {
    const char* fields;
    const char* named;  // besides the file and the object
  } cases[] = {
      {R"("frame": "no_such_frame")", "no_such_frame"},
      {R"("animations": {"walk": {"frames": ["bus_wheel", "lost_frame"]}})", "lost_frame"},
      {R"("animations": {"walk": {"frames": []}})", "walk"},
      {R"("animations": {"walk": {"frames": ["bus_wheel"]}}, "animation": "run")", "run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    testing_support::expect_refused_scene(sprite_scene(c.fields), "sprites", "'Bus'", c.named);
  }
}

// A PNG file's first bytes: what the engine reads of an atlas's picture to check it.
void write_png_header(const std::filesystem::path& file, int w, int h) {
  std::ofstream out(file, std::ios::binary);
  const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  for (int v : {w, h})
    for (int shift : {24, 16, 8, 0}) out.put(static_cast<char>((v >> shift) & 0xff));
}

TEST(Atlas, AFrameOutsideItsPictureOrAPictureTooLargeIsAnErrorNamingTheFileAndFrame) {
  const testing_support::TempFolder dir("atlas");
  write_png_header(dir / "small.png", 64, 32);
  write_png_header(dir / "small@2x.png", 128, 64);
  write_png_header(dir / "huge.png", 5000, 32);
  write_png_header(dir / "odd@2x.png", 100, 64);
  const struct {
    const char* json;
    std::vector<std::string> named;  // empty: it reads
  } cases[] = {
      {R"({"picture": "small.png", "picture2x": "small@2x.png", "frames": {"a": [0, 0, 64, 32]}})", {}},
      {R"({"picture": "small.png", "frames": {"cone": [60, 0, 8, 8]}})", {"cone", "small.png"}},
      {R"({"picture": "small.png", "frames": {"flat": [0, 0, 0, 8]}})", {"flat"}},
      {R"({"picture": "huge.png", "frames": {"a": [0, 0, 8, 8]}})", {"huge.png", "4096"}},
      {R"({"picture": "small.png", "picture2x": "odd@2x.png", "frames": {}})", {"odd@2x.png"}},
      {R"({"picture": "missing.png", "frames": {}})", {"missing.png"}},
      {R"({"picture": "small.png", "frames": {"a": [0, 0, 8]}})", {"'a'"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto file = dir / ("case" + std::to_string(n++) + ".atlas.json");
    std::ofstream(file) << c.json;
    try {
      const engine::Atlas atlas = engine::read_atlas(file);
      EXPECT_TRUE(c.named.empty()) << c.json << " read";
      EXPECT_EQ(atlas.width, 64);
    } catch (const engine::AtlasError& error) {
      const std::string message = error.what();
      EXPECT_FALSE(c.named.empty()) << message;
      EXPECT_NE(message.find(file.filename().string()), std::string::npos) << message;
      for (const auto& word : c.named) EXPECT_NE(message.find(word), std::string::npos) << message;
    }
  }
}

}  // namespace

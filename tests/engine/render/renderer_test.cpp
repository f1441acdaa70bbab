// Drawing: cameras and their order, shapes by layer, the UI over the world,
// and frames saved as PNG.

#include "engine/render/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "app/autopilot.h"
#include "engine/render/camera.h"
#include "engine/render/native_window.h"
#include "engine/render/picture_copies.h"
#include "engine/render/png_file.h"
#include "engine/render/shape.h"
#include "engine/render/window.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_element.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "tests/support/driving_engine.h"
#include "tests/support/png_frame.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// The pixel at (x, y) of a PNG file.
Rgb pixel(SDL_Surface* s, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

int distinct_colours(SDL_Surface* s) {
  std::set<std::tuple<int, int, int>> seen;
  for (int y = 0; y < s->h; y += 4)
    for (int x = 0; x < s->w; x += 4) {
      const Rgb p = pixel(s, x, y);
      seen.insert({p.r, p.g, p.b});
    }
  return static_cast<int>(seen.size());
}

using Image = testing_support::PngFrame;

TEST(Renderer, DrawsTheMainCameraItsInsetShapesByLayerAndTheUiOnTop) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(fixture_scene("render_probe"));
  const testing_support::TempFolder dir("render");
  e->module<engine::Renderer>()->save_screenshot(dir / "probe.png");
  Image shot(dir / "probe.png");
  ASSERT_NE(shot.surface, nullptr) << shot.error;
  ASSERT_EQ(shot.surface->w, 1280);
  const struct {
    int x, y;
    Rgb colour;
    const char* what;
  } probes[] = {
      {640, 360, {255, 0, 0}, "the red square on layer 2 over the white circle"},
      {640 + 30, 360, {255, 255, 255}, "the circle around it"},
      {100, 100, {0, 0, 128}, "the background of the highest full-screen camera"},
      {1200, 50, {0, 255, 0}, "the inset camera in the top-right quarter, looking at nothing"},
      {60, 660, {255, 0, 255}, "the picture anchored bottom left, over the world"},
      {840, 360, {255, 255, 0}, "the turned triangle 20 m to the right"},
  };
  for (const auto& p : probes) EXPECT_EQ(pixel(shot.surface, p.x, p.y), p.colour) << p.what;
}

// The renderer keeps its lists of cameras, shapes and widgets between frames:
// a shape or widget switched off, a layer changed, a camera switched off all
// show in the next frame.
TEST(Renderer, ComponentsSwitchedBetweenFramesShowInTheNextFrame) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(fixture_scene("render_probe"));
  auto& renderer = *e->module<engine::Renderer>();
  const testing_support::TempFolder dir("render_switch");
  auto centre_and_badge = [&] {
    renderer.save_screenshot(dir / "shot.png");
    Image shot(dir / "shot.png");
    return std::pair{pixel(shot.surface, 640, 360), pixel(shot.surface, 60, 660)};
  };
  const Rgb red{255, 0, 0}, white{255, 255, 255}, magenta{255, 0, 255}, navy{0, 0, 128}, olive{128, 128, 0};
  EXPECT_EQ(centre_and_badge(), std::pair(red, magenta));
  e->find("Top")->get_component<engine::Shape>()->set_enabled(false);
  e->find("Canvas/Badge")->get_component<engine::UiElement>()->set_enabled(false);
  EXPECT_EQ(centre_and_badge(), std::pair(white, navy));
  e->find("Top")->get_component<engine::Shape>()->set_enabled(true);
  e->find("Top")->get_component<engine::Shape>()->layer = 0;  // now under the circle
  EXPECT_EQ(centre_and_badge().first, white);
  e->find("Under")->set_active(false);
  e->find("Main")->get_component<engine::Camera>()->set_enabled(false);
  EXPECT_EQ(centre_and_badge(), std::pair(red, olive));
}

// Texts are found again through the last frame's look-ups: texts drawn on
// past the point where unused ones are let go, then swapped and hidden, must
// come out as a first frame of the same screen draws them.
TEST(Renderer, TextsDrawnOnAndChangedBetweenFramesDrawAsAFirstFrameDoes) {
  auto screen = [](std::array<const char*, 3> texts, bool third_shown) {
    auto e = testing_support::make_test_engine();
    e->load_scene_file_now(fixture_scene("empty"));
    engine::Object& canvas = e->active_scene().add_root("Canvas");
    for (int i = 0; i < 3; ++i) {
      engine::Object& o = canvas.add_child("Text" + std::to_string(i));
      auto& label = o.add_component<engine::Label>();
      label.set_text(texts[static_cast<std::size_t>(i)]);
      label.font_size = 30;
      label.anchor_point = {0, 0};
      label.offset = {40, 40 + 60.0f * static_cast<float>(i)};
      label.size = {400, 50};
    }
    canvas.find("Text2")->set_active(third_shown);
    return e;
  };
  const testing_support::TempFolder dir("texts");
  auto same_as_first_frame = [&](engine::Renderer& renderer, std::unique_ptr<engine::Engine> fresh) {
    renderer.save_screenshot(dir / "drawn_on.png");
    fresh->module<engine::Renderer>()->save_screenshot(dir / "first.png");
    Image drawn_on(dir / "drawn_on.png"), first_frame(dir / "first.png");
    if (drawn_on.surface == nullptr || first_frame.surface == nullptr) return false;
    const std::size_t bytes = static_cast<std::size_t>(first_frame.surface->pitch) * first_frame.surface->h;
    return distinct_colours(first_frame.surface) > 1 &&
           std::memcmp(drawn_on.surface->pixels, first_frame.surface->pixels, bytes) == 0;
  };
  auto e = screen({"Oak Street", "Depot", "340 m"}, true);
  auto& renderer = *e->module<engine::Renderer>();
  for (int i = 0; i < 250; ++i) renderer.draw();
  EXPECT_TRUE(same_as_first_frame(renderer, screen({"Oak Street", "Depot", "340 m"}, true))) << "drawn on";
  e->find("Canvas/Text0")->get_component<engine::Label>()->set_text("Depot");
  e->find("Canvas/Text1")->get_component<engine::Label>()->set_text("Oak Street");
  e->find("Canvas/Text2")->set_active(false);
  EXPECT_TRUE(same_as_first_frame(renderer, screen({"Depot", "Oak Street", "340 m"}, false))) << "changed";
}

TEST(Renderer, CameraFollowsItsObjectAndMapsScreenPointsBack) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(fixture_scene("render_probe"));
  auto* main = e->find("Main")->get_component<engine::Camera>();
  EXPECT_EQ(engine::active_camera(*e), main);
  main->follow.assign(e->find("Right"), "follow");
  e->step_frame(testing_support::kFrame);
  EXPECT_FLOAT_EQ(e->find("Main")->position().x, 20.0f);
  const engine::Vec2 world = main->to_world({640 + 50, 360 - 20});
  EXPECT_NEAR(world.x, 25.0f, 1e-4);
  EXPECT_NEAR(world.y, 2.0f, 1e-4);
  e->find("Main")->set_active(false);
  EXPECT_EQ(engine::active_camera(*e), e->find("Low")->get_component<engine::Camera>());
}

TEST(Renderer, HeadlessRunPhotographsTheSplashAndTheNextScreen) {
  const testing_support::TempFolder dir("shots");
  const auto first = dir / "splash.png", second = dir / "next.png";
  const auto run = testing_support::run_game({"--headless", "--data-dir", (dir / "data").string(), "--run-for", "7",
                                              "--screenshot-at", "3:" + first.string(), "--screenshot-at",
                                              "6.5:" + second.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  Image splash(first), next(second);
  ASSERT_NE(splash.surface, nullptr);
  ASSERT_NE(next.surface, nullptr);
  // The splash is a picture (sky, hills, road, the bus, the title), not a fill.
  EXPECT_GT(distinct_colours(splash.surface), 20);
  EXPECT_GT(distinct_colours(next.surface), 2);
  EXPECT_NE(pixel(splash.surface, 640, 40), pixel(next.surface, 640, 40));
}

// The window path on a virtual X display, when the machine has one to offer.
TEST(Renderer, AWindowUnderXvfbShowsTheSplashAndThenTheNextScreen) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const testing_support::TempFolder dir("window");
  const auto first = dir / "splash.png", second = dir / "next.png";
  const std::string command =
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" BUSLINE_TEST_DATA_DIR
      "/lsan_desktop.supp:print_suppressions=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
      std::string(BUSLINE_EXECUTABLE) + " --data-dir " + (dir / "data").string() +
      " --run-for 7 --screenshot-at 3:" + first.string() + " --screenshot-at 6.5:" + second.string() + " >" +
      (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Image splash(first), next(second);
  ASSERT_NE(splash.surface, nullptr);
  ASSERT_NE(next.surface, nullptr);
  EXPECT_EQ(splash.surface->w, 1280);
  EXPECT_GT(distinct_colours(splash.surface), 20);
  EXPECT_NE(pixel(splash.surface, 640, 40), pixel(next.surface, 640, 40));
}

// A window frame that would show what the screen shows is neither drawn nor
// presented; any change to a camera, a shape, a widget or the overlay is,
// and the window then shows it.
TEST(Renderer, AWindowFrameLikeTheLastIsKeptAndAnyChangeIsDrawn) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(fixture_scene("render_probe"));
  engine::Window window("frame key", 1280, 720);
  window.attach(*e);  // shows it
  auto renderer = engine::Renderer::windowed(*e, window, false, false);
  auto shown = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(engine::native_window(window));
    return pixel(s, x, y);
  };
  auto frame = [&] {
    const long long before = renderer->frames_drawn();
    renderer->render(*e);
    return renderer->frames_drawn() > before;
  };
  EXPECT_TRUE(frame()) << "the first frame";
  EXPECT_FALSE(frame()) << "nothing changed";
  EXPECT_EQ(renderer->frames_kept(), 1);
  EXPECT_EQ(shown(640, 360), (Rgb{255, 0, 0}));
  const struct {
    const char* what;
    std::function<void()> change;
    int x, y;
    Rgb after;
  } changes[] = {
      {"a shape's colour",
       [&] {
         e->find("Top")->get_component<engine::Shape>()->color = {0, 255, 255, 255};
       },
       640,
       360,
       {0, 255, 255}},
      {"an object moved",
       [&] {
         e->find("Top")->local().position = {40, 0};
       },
       640,
       360,
       {255, 255, 255}},
      {"a polygon's points",
       [&] {
         e->find("Right")->get_component<engine::Shape>()->points = {{5, 5}, {6, 5}, {5, 6}};
       },
       840,
       360,
       {0, 0, 128}},
      {"a widget's colour",
       [&] {
         e->find("Canvas/Badge")->get_component<engine::Picture>()->color = {1, 2, 3, 255};
       },
       60,
       660,
       {1, 2, 3}},
      {"the camera moved",
       [&] {
         e->find("Main")->local().position = {0, 50};
       },
       640,
       360,
       {0, 0, 128}},
      {"a camera's background",
       [&] {
         e->find("Main")->get_component<engine::Camera>()->background = {9, 9, 9, 255};
       },
       100,
       100,
       {9, 9, 9}},
  };
  for (const auto& c : changes) {
    c.change();
    EXPECT_TRUE(frame()) << c.what;
    EXPECT_EQ(shown(c.x, c.y), c.after) << c.what;
    EXPECT_FALSE(frame()) << c.what << ", then nothing";
  }

  // The window's pixels gone (exposed, shown again, another screen...): the
  // next frame is drawn again, and the window shows it.
  const Rgb now = shown(100, 100);
  const struct {
    const char* what;
    Uint32 type;
    Uint8 window_event;
  } losses[] = {
      {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED},
      {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN},
      {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
      {"maximized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MAXIMIZED},
      {"resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED},
      {"size changed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED},
      {"on another screen", SDL_WINDOWEVENT, SDL_WINDOWEVENT_DISPLAY_CHANGED},
      {"the renderer's pictures lost", SDL_RENDER_TARGETS_RESET, 0},
      {"the renderer's device lost", SDL_RENDER_DEVICE_RESET, 0},
  };
  for (const auto& l : losses) {
    SDL_Surface* s = SDL_GetWindowSurface(engine::native_window(window));
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_Event event{};
    event.type = l.type;
    event.window.event = l.window_event;
    event.window.windowID = SDL_GetWindowID(engine::native_window(window));
    SDL_PushEvent(&event);
    EXPECT_TRUE(frame()) << l.what;
    EXPECT_EQ(shown(100, 100), now) << l.what;
    EXPECT_FALSE(frame()) << l.what << ", then nothing";
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Opaque draws skip SDL's blend, no clear goes under an opaque camera
// background, pictures are converted to the frame's pixel format and texts
// made in their colour; the frame must come out as the reference drawing
// makes it, to the byte but for texts' roundings.
TEST(Renderer, OpaqueDrawsWithoutBlendingKeepEveryPixel) {
  const struct {
    const char* what;
    std::function<void(engine::Engine&)> open;
  } frames[] = {
      {"the splash with the consent form over it",
       [](engine::Engine& e) {
         e.start();
         testing_support::run_until(e, 3.0);
       }},
      {"the main menu (its backdrop an opaque picture)",
       [](engine::Engine& e) {
         e.start();
         testing_support::run_until(e, 1.0);
         e.load_scene("MainMenu");
         testing_support::run_until(e, 3.0);
       }},
      {"a gameplay frame",
       [](engine::Engine& e) {
         e.load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
         testing_support::run_until(e, 4.0);
       }},
  };
  const testing_support::TempFolder dir("blend");
  for (const auto& frame : frames)
    for (const bool window_format : {false, true}) {
      auto e = testing_support::make_test_engine();
      frame.open(*e);
      auto& renderer = *e->module<engine::Renderer>();
      if (window_format) renderer.draw_in_window_format();
      renderer.set_reference_drawing(true);
      renderer.save_screenshot(dir / "reference.png");
      renderer.set_reference_drawing(false);
      renderer.save_screenshot(dir / "fast.png");
      Image reference(dir / "reference.png"), fast(dir / "fast.png");
      ASSERT_NE(reference.surface, nullptr) << frame.what;
      ASSERT_NE(fast.surface, nullptr) << frame.what;
      EXPECT_GT(distinct_colours(fast.surface), 2) << frame.what;
      // Texts are drawn in their colour, not tinted: SDL blends the two ways
      // with its own roundings, so their pixels may differ by two levels.
      // Everything else, converted pictures included, is the same to the byte.
      std::vector<engine::ScreenRect> texts;
      for (const auto& call : renderer.record_frame())
        if (call.kind == engine::RecordedCall::Kind::Text) texts.push_back(call.rect);
      auto in_text = [&](int x, int y) {
        return std::any_of(texts.begin(), texts.end(), [&](const engine::ScreenRect& r) {
          return r.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        });
      };
      int largest = 0, outside_texts = 0;
      for (int y = 0; y < fast.surface->h; ++y)
        for (int x = 0; x < fast.surface->w; ++x) {
          const Rgb a = pixel(reference.surface, x, y), b = pixel(fast.surface, x, y);
          const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
          largest = std::max(largest, d);
          outside_texts += d > 0 && !in_text(x, y);
        }
      EXPECT_EQ(outside_texts, 0) << frame.what << (window_format ? ", in a window's format" : "");
      EXPECT_LE(largest, 2) << frame.what << (window_format ? ", in a window's format" : "");
    }
}

// The town's still shapes come from squares of the world drawn once and
// kept; every frame must be the one drawing them directly makes, to the
// byte: for cameras here and there, zoomed in and out, mirrored, turned as
// the chase view turns (drawn directly), and after still shapes change.
TEST(Renderer, TheStillWorldsSquaresShowWhatDrawingItDirectlyShows) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
  testing_support::run_until(*e, 4.0);
  e->set_time_scale(0.0);
  engine::Object& eye = e->active_scene().add_root("TestCamera");
  auto& cam = eye.add_component<engine::Camera>();
  cam.depth = 1000;
  auto& renderer = *e->module<engine::Renderer>();
  const testing_support::TempFolder dir("still_world");
  // Differing pixels between the frame drawn with the squares and without
  // them (squares are drawn once what they show has stayed for a frame).
  auto differing = [&](const std::string& what) {
    renderer.set_still_world(engine::Renderer::StillWorld::Always);
    // The HUD's pictures held still come from their copies in both frames.
    for (long long i = 0; i < engine::PictureCopies::kHoldFrames; ++i) renderer.draw();
    renderer.save_screenshot(dir / "kept.png");
    renderer.set_still_world(engine::Renderer::StillWorld::Off);
    renderer.save_screenshot(dir / "direct.png");
    renderer.set_still_world(engine::Renderer::StillWorld::Always);
    Image kept(dir / "kept.png"), direct(dir / "direct.png");
    EXPECT_GT(distinct_colours(direct.surface), 4) << what;
    int differ = 0;
    for (int y = 0; y < direct.surface->h; ++y)
      for (int x = 0; x < direct.surface->w; ++x) differ += !(pixel(kept.surface, x, y) == pixel(direct.surface, x, y));
    return differ;
  };
  const struct {
    const char* what;
    engine::Vec2 at;
    float zoom, rotation;
    bool mirrored, kept;  // kept: drawn from the squares
  } views[] = {
      {"top-down at the start", {-19.5f, 0.0f}, 14.0f, 0.0f, false, true},
      {"top-down between pixels, west and south of the origin", {-123.37f, -45.81f}, 14.0f, 0.0f, false, true},
      {"top-down over a junction, zoomed out", {0.4f, 200.3f}, 9.5f, 0.0f, false, true},
      {"top-down zoomed in", {301.77f, -2.13f}, 20.3f, 0.0f, false, true},
      {"mirrored", {-60.1f, 3.3f}, 14.0f, 0.0f, true, true},
      {"chase, turned", {-19.5f, 0.0f}, 14.0f, 37.0f, false, false},
      {"chase, heading west", {150.2f, 0.7f}, 14.0f, 90.0f, false, false},
  };
  for (const auto& v : views) {
    eye.set_position(v.at);
    eye.set_rotation(v.rotation);
    cam.zoom = v.zoom;
    cam.mirrored = v.mirrored;
    EXPECT_EQ(differing(v.what), 0) << v.what;
    renderer.draw();
    renderer.draw();
    const auto figures = renderer.still_world_figures();
    EXPECT_EQ(figures.squares > 0, v.kept) << v.what;
    if (v.kept) {
      EXPECT_GT(figures.shapes, 100u) << v.what;
    }
  }
  // A moving shape under still ones drawn over it (a roof, a tree): the
  // squares show them all but where it may show, here and there across the
  // squares' edges.
  engine::Object* bus = e->find("Buses/CityBus");
  ASSERT_NE(bus, nullptr);
  const engine::Vec2 bus_was = bus->position();
  eye.set_rotation(0.0f);
  cam.zoom = 14.0f;
  cam.mirrored = false;
  for (const int layer : {10, 11}) {
    engine::Object* over = nullptr;
    e->active_scene().for_each_object([&](engine::Object& o) {
      const auto* shape = o.get_component<engine::Shape>();
      if (over == nullptr && shape != nullptr && shape->layer == layer && o.active_in_hierarchy()) over = &o;
    });
    ASSERT_NE(over, nullptr) << "no shape on layer " << layer;
    for (const engine::Vec2 off : {engine::Vec2{0.0f, 0.0f}, engine::Vec2{9.37f, -4.61f}}) {
      bus->set_position(over->position() + off);
      eye.set_position(over->position() + engine::Vec2{3.1f, 1.7f});
      const std::string what = "the bus under " + over->name() + " on layer " + std::to_string(layer);
      EXPECT_EQ(differing(what), 0) << what;
      renderer.draw();
      renderer.draw();
      const auto figures = renderer.still_world_figures();
      EXPECT_GT(figures.over, 0u) << what;
      EXPECT_GE(figures.areas, 1u) << what;
    }
  }
  bus->set_position(bus_was);
  // Still shapes that change: a group switched off, a road recoloured, a
  // road moved; each next frame as drawn directly.
  eye.set_position({-19.5f, 0.0f});
  eye.set_rotation(0.0f);
  cam.zoom = 14.0f;
  cam.mirrored = false;
  renderer.draw();
  const std::size_t before = renderer.still_world_figures().shapes;
  e->find("Town/River")->set_active(false);
  EXPECT_EQ(differing("the river switched off"), 0);
  engine::Object* road = nullptr;
  e->active_scene().for_each_object([&](engine::Object& o) {
    if (road == nullptr && o.name() == "Road" && o.get_component<engine::Shape>() != nullptr) road = &o;
  });
  ASSERT_NE(road, nullptr);
  road->get_component<engine::Shape>()->color = {200, 30, 30, 255};
  EXPECT_EQ(differing("a road recoloured"), 0);
  road->set_position(road->position() + engine::Vec2{3.3f, 1.1f});
  EXPECT_EQ(differing("a road moved"), 0);
  renderer.draw();
  EXPECT_LT(renderer.still_world_figures().shapes, before) << "the changed road is drawn directly from then on";
}

// The squares are copied into the frame by the engine, row by row; the
// frame must be the one SDL's copy of them makes and the one drawing the
// world directly makes, to the byte: headless in a window's pixel format and
// in a window's own framebuffer, the bus under a tree (squares of both kinds
// shown), scrolled by pixels that are not a multiple of four, in views that
// reach past the screen's edges.
TEST(Renderer, TheStillWorldsSquaresCopiedIntoTheFrameShowWhatSdlsCopyShows) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
  testing_support::run_until(*e, 4.0);
  e->set_time_scale(0.0);
  e->module<engine::Renderer>()->draw_in_window_format();
  engine::Window window("square copies", 1280, 720);
  window.attach(*e);
  const auto in_window = engine::Renderer::windowed(*e, window, false, false);
  engine::Object* tree = nullptr;
  e->active_scene().for_each_object([&](engine::Object& o) {
    const auto* shape = o.get_component<engine::Shape>();
    if (tree == nullptr && shape != nullptr && shape->layer == 11 && o.active_in_hierarchy()) tree = &o;
  });
  ASSERT_NE(tree, nullptr) << "no shape on layer 11";
  engine::Object* bus = e->find("Buses/CityBus");
  ASSERT_NE(bus, nullptr);
  bus->set_position(tree->position() + engine::Vec2{1.3f, -0.6f});
  engine::Object& eye = e->active_scene().add_root("TestCamera");
  auto& cam = eye.add_component<engine::Camera>();
  cam.depth = 1000;
  cam.zoom = 14.0f;
  const testing_support::TempFolder dir("square_copies");
  engine::Renderer* renderer = nullptr;
  auto photograph = [&](engine::Renderer::StillWorld way, engine::Renderer::SquareCopies copies,
                        const std::string& name) {
    renderer->set_still_world(way);
    renderer->set_square_copies(copies);
    for (long long i = 0; i < engine::PictureCopies::kHoldFrames; ++i) renderer->draw();
    renderer->save_screenshot(dir / name);
    return std::make_unique<Image>(dir / name);
  };
  const struct {
    const char* what;
    std::array<float, 4> viewport;
  } views[] = {
      {"the whole screen", {0, 0, 1, 1}},
      {"past the screen's left and top", {-0.25f, -0.1f, 0.8f, 0.9f}},
      {"past the screen's right and bottom", {0.5f, 0.25f, 0.6f, 0.8f}},
  };
  using Way = engine::Renderer::StillWorld;
  using Copies = engine::Renderer::SquareCopies;
  for (engine::Renderer* output : {e->module<engine::Renderer>(), in_window.get()})
    for (const auto& v : views)
      for (const int step : {1, 2, 3, 7, 13}) {
        renderer = output;
        std::copy(v.viewport.begin(), v.viewport.end(), cam.viewport);
        const float px = 1.0f / cam.pixels_per_metre();
        eye.set_position(tree->position() +
                         engine::Vec2{3.1f + static_cast<float>(step) * px, 1.7f - static_cast<float>(2 * step) * px});
        const std::string what = std::string(renderer->window_output() ? "in a window, " : "headless, ") + v.what +
                                 ", scrolled " + std::to_string(step) + " px";
        const long long copied = renderer->still_world_figures().own_copies;
        const auto own = photograph(Way::Always, Copies::Own, "own.png");
        const auto figures = renderer->still_world_figures();
        EXPECT_GT(figures.own_copies, copied) << what;
        EXPECT_GE(figures.areas, 1u) << what << ": the bus's area shows the squares under it";
        const auto by_sdl = photograph(Way::Always, Copies::Sdl, "sdl.png");
        EXPECT_EQ(renderer->still_world_figures().own_copies, figures.own_copies) << what;
        const auto direct = photograph(Way::Off, Copies::Own, "direct.png");
        ASSERT_NE(own->surface, nullptr) << what;
        ASSERT_NE(by_sdl->surface, nullptr) << what;
        ASSERT_NE(direct->surface, nullptr) << what;
        EXPECT_GT(distinct_colours(direct->surface), 4) << what;
        int differ_sdl = 0, differ_direct = 0;
        for (int y = 0; y < direct->surface->h; ++y)
          for (int x = 0; x < direct->surface->w; ++x) {
            const Rgb p = pixel(own->surface, x, y);
            differ_sdl += !(p == pixel(by_sdl->surface, x, y));
            differ_direct += !(p == pixel(direct->surface, x, y));
          }
        EXPECT_EQ(differ_sdl, 0) << what << ", against SDL's copy";
        EXPECT_EQ(differ_direct, 0) << what << ", against drawing it directly";
      }
}

// A picture turned in an upright view is copied from a copy kept turned:
// it must show where and as the same picture drawn turned by the view
// itself (SDL's triangles) shows, within a pixel of its place.
TEST(Renderer, ATurnedPictureShowsAsTheViewTurningItShows) {
  const testing_support::TempFolder dir("turned");
  // The pixels off the background: their count, their centre, which way
  // they lean (x times y about the centre) and their centre weighted by
  // brightness (the picture's front and back differ).
  struct Seen {
    int count = 0;
    double x = 0, y = 0, lean = 0, bright_x = 0, bright_y = 0;
    Rgb middle;
  };
  auto photograph = [&](float picture_turn, float view_turn) {
    auto e = testing_support::make_test_engine();
    testing_support::load_scene_text(*e, R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera", "zoom": 14, "background": "#000000"}]},
      {"name": "Bus", "components": [{"type": "Sprite", "atlas": "world.atlas.json", "frame": "bus_city", "size": [12, 3]}]}
    ]})");
    e->find("Bus")->set_rotation(picture_turn);
    e->find("Eye")->set_rotation(view_turn);
    // Off the pixel grid, the view turning round the picture's centre.
    e->find("Eye")->set_position({0.37f, -0.21f});
    e->find("Bus")->set_position({0.37f, -0.21f});
    e->module<engine::Renderer>()->save_screenshot(dir / "frame.png");
    Image frame(dir / "frame.png");
    Seen seen;
    for (int y = 0; y < frame.surface->h; ++y)
      for (int x = 0; x < frame.surface->w; ++x)
        if (!(pixel(frame.surface, x, y) == Rgb{0, 0, 0})) {
          ++seen.count;
          seen.x += x;
          seen.y += y;
        }
    seen.x /= std::max(1, seen.count);
    seen.y /= std::max(1, seen.count);
    double brightness = 0;
    for (int y = 0; y < frame.surface->h; ++y)
      for (int x = 0; x < frame.surface->w; ++x) {
        const Rgb p = pixel(frame.surface, x, y);
        const double b = p.r + p.g + p.b;
        if (b == 0) continue;
        seen.lean += (x - seen.x) * (y - seen.y) / seen.count;
        seen.bright_x += b * x;
        seen.bright_y += b * y;
        brightness += b;
      }
    seen.bright_x /= brightness;
    seen.bright_y /= brightness;
    seen.middle = pixel(frame.surface, static_cast<int>(seen.x), static_cast<int>(seen.y));
    return seen;
  };
  for (const float turn : {37.0f, 90.0f, 180.0f, -123.4f}) {
    const Seen kept = photograph(turn, 0.0f), drawn = photograph(0.0f, -turn);
    EXPECT_GT(drawn.count, 4000) << turn;
    EXPECT_NEAR(kept.count, drawn.count, drawn.count / 50) << turn;
    EXPECT_NEAR(kept.x, drawn.x, 1.0) << turn;
    EXPECT_NEAR(kept.y, drawn.y, 1.0) << turn;
    EXPECT_NEAR(kept.lean, drawn.lean, std::abs(drawn.lean) / 20 + 5) << turn;
    EXPECT_NEAR(kept.bright_x, drawn.bright_x, 1.0) << turn;
    EXPECT_NEAR(kept.bright_y, drawn.bright_y, 1.0) << turn;
    EXPECT_EQ(kept.middle, drawn.middle) << turn;
  }
}

// The driving frame 40 s into level 1 (the HUD's translucent panels, texts
// and pictures over the moving town: hearts, coins, the level card, the
// steering wheel...) with its translucent fills and blended copies blended
// into the frame by our own routines and by SDL: every pixel the same, in the
// headless frame's format and a window's.
TEST(Renderer, TranslucentDrawsBlendedIntoTheFrameShowWhatSdlsShow) {
  auto e = testing_support::level_one_driving_engine();
  auto& renderer = *e->module<engine::Renderer>();
  long long translucent = 0;
  for (const auto& call : renderer.record_frame())
    if (call.kind == engine::RecordedCall::Kind::Fill && call.color.a < 255)
      translucent += static_cast<long long>(call.rect.w * call.rect.h);
  EXPECT_GT(translucent, 100000) << "pixels of translucent fill in the driving frame";
  const testing_support::TempFolder dir("blends");
  for (const bool window_format : {false, true}) {
    if (window_format) renderer.draw_in_window_format();
    // The HUD's pictures held still come from their copies in both frames.
    for (long long i = 0; i < engine::PictureCopies::kHoldFrames; ++i) renderer.draw();
    renderer.set_blends_by_sdl(true);
    renderer.save_screenshot(dir / "sdl.png");
    renderer.set_blends_by_sdl(false);
    renderer.save_screenshot(dir / "ours.png");
    Image sdls(dir / "sdl.png"), ours(dir / "ours.png");
    ASSERT_NE(ours.surface, nullptr);
    ASSERT_NE(sdls.surface, nullptr);
    EXPECT_GT(distinct_colours(ours.surface), 50);
    int differ = 0;
    for (int y = 0; y < ours.surface->h; ++y)
      for (int x = 0; x < ours.surface->w; ++x) differ += !(pixel(sdls.surface, x, y) == pixel(ours.surface, x, y));
    EXPECT_EQ(differ, 0) << (window_format ? "in a window's format" : "in the headless frame's format");
  }
}

// Ground, roads over it and the camera's background overlap: each opaque
// fill leaves out what a later one covers, so the frame fills each pixel
// about once; what shows is checked against the reference drawing, which
// draws everything. A translucent fill between them changes nothing.
TEST(Renderer, OpaqueFillsLeaveOutWhatLaterOpaqueFillsCover) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, R"({"objects": [
    {"name": "Eye", "position": [3.3, -1.7], "components": [{"type": "Camera", "zoom": 10, "background": "#102030"}]},
    {"name": "Grass", "components": [{"type": "Shape", "size": [300, 200], "color": "#30a040"}]},
    {"name": "Shade", "components": [{"type": "Shape", "size": [40, 40], "color": "#00000080", "layer": 1}]},
    {"name": "Road", "components": [{"type": "Shape", "size": [300, 16.3], "color": "#404048", "layer": 2}]},
    {"name": "Lane", "position": [0, 2.5], "components": [{"type": "Shape", "size": [300, 0.3], "color": "#ffffff", "layer": 3}]},
    {"name": "Across", "position": [10.2, 0], "components": [{"type": "Shape", "size": [12.1, 300], "color": "#404048", "layer": 2}]}
  ]})");
  auto& renderer = *e->module<engine::Renderer>();
  // Screens of opaque fill in a frame.
  auto screens_filled = [&] {
    double pixels = 0;
    for (const auto& call : renderer.record_frame())
      if (call.kind == engine::RecordedCall::Kind::Fill && call.color.a == 255) {
        const float x0 = std::max(call.rect.x, 0.0f), y0 = std::max(call.rect.y, 0.0f);
        const float x1 = std::min(call.rect.x + call.rect.w, 1280.0f), y1 = std::min(call.rect.y + call.rect.h, 720.0f);
        if (x1 > x0 && y1 > y0) pixels += static_cast<double>((x1 - x0) * (y1 - y0));
      }
    return pixels / (1280.0 * 720.0);
  };
  const testing_support::TempFolder dir("overdraw");
  renderer.set_reference_drawing(true);
  const double everything = screens_filled();
  renderer.save_screenshot(dir / "reference.png");
  renderer.set_reference_drawing(false);
  const double cut = screens_filled();
  renderer.save_screenshot(dir / "cut.png");
  EXPECT_GT(everything, 2.0);
  EXPECT_LT(cut, 1.1) << "of " << everything << " screens drawn without the cut";
  Image reference(dir / "reference.png"), fast(dir / "cut.png");
  int differ = 0;
  for (int y = 0; y < fast.surface->h; ++y)
    for (int x = 0; x < fast.surface->w; ++x) differ += !(pixel(reference.surface, x, y) == pixel(fast.surface, x, y));
  EXPECT_EQ(differ, 0);
  EXPECT_GT(distinct_colours(fast.surface), 3);
}

TEST(Renderer, AScreenshotThatCannotBeWrittenNamesTheFile) {
  auto e = testing_support::make_test_engine();
  e->start();
  try {
    e->module<engine::Renderer>()->save_screenshot("/nonexistent-folder/shot.png");
    FAIL() << "no error";
  } catch (const engine::RenderError& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/shot.png"), std::string::npos) << error.what();
  }
}

TEST(SceneFiles, AMissingFontSoundOrPictureIsAnErrorNamingTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"bad_font", "NoSuchFont.ttf"}, {"bad_sound", "no_such_sound.wav"}, {"bad_picture", "no_such_picture.png"}};
  for (const auto& [scene, file] : cases) {
    auto e = testing_support::make_test_engine();
    try {
      e->load_scene_file_now(fixture_scene(scene));
      ADD_FAILURE() << scene << " loaded";
    } catch (const engine::SceneLoadError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file), std::string::npos) << message;
      EXPECT_NE(message.find(std::string(scene) + ".json"), std::string::npos) << message;
    }
  }
}

}  // namespace

// One headless frame drawn at 1280x720 with SDL's software renderer: the
// splash (with the consent form of a first run over it), and a screen of 500 UI elements, each against a baseline that
// draws the same shapes and texts with SDL directly (geometry and text textures made once beforehand, so the baseline
// is what SDL itself costs per frame).

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/autopilot.h"
#include "engine/core/object.h"
#include "engine/platform/assets.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/render/renderer.h"
#include "engine/render/shape.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_tree.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "tests/support/test_engine.h"

namespace {

// --- The engine -----------------------------------------------------------------

std::unique_ptr<engine::Engine> splash_engine() {
  auto e = testing_support::make_test_engine();
  e->start();
  testing_support::run_until(*e, 3.0);  // the tagline is typed out
  e->set_time_scale(0.0);               // and the splash stays
  return e;
}

std::unique_ptr<engine::Engine> crowded_engine() {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& canvas = e->active_scene().add_root("Canvas");
  for (int i = 0; i < 500; ++i) {
    engine::Object& o = canvas.add_child("Item" + std::to_string(i));
    const float x = static_cast<float>(20 + (i % 20) * 62);
    const float y = static_cast<float>(20 + (i / 20) * 27);
    engine::UiElement* w = nullptr;
    if (i % 5 == 0) {
      auto& label = o.add_component<engine::Label>();
      label.set_text("Row " + std::to_string(i / 20));
      label.font_size = 14;
      w = &label;
    } else if (i % 5 == 1) {
      auto& button = o.add_component<engine::Button>();
      button.text = "Go";
      button.font_size = 14;
      button.color = {40, 120, 200, 255};
      w = &button;
    } else {
      auto& picture = o.add_component<engine::Picture>();
      picture.color = {static_cast<std::uint8_t>(i % 255), 140, 90, 255};
      w = &picture;
    }
    w->anchor_point = {0, 0};
    w->offset = {x, y};
    w->size = {60, 25};
  }
  testing_support::run_frames(*e, 1);
  return e;
}

void engine_frame(benchmark::State& state, engine::Engine& e) {
  auto* renderer = e.module<engine::Renderer>();
  for (auto _ : state) {
    e.step_frame(testing_support::kFrame);
    renderer->draw();
  }
}

void BM_EngineSplashFrame(benchmark::State& state) {
  auto e = splash_engine();
  engine_frame(state, *e);
}
BENCHMARK(BM_EngineSplashFrame)->Unit(benchmark::kMillisecond);

// The gameplay scene 40 s into level 1: the bus on the road, the town around
// it, the HUD and the driving controls. Game time is held, so every measured
// frame draws the same picture.
std::unique_ptr<engine::Engine> gameplay_engine() {
  game::LevelSelection::levelno = 0;
  game::Garage::_index = 0;
  auto e = testing_support::make_test_engine();
  e->add_module(std::make_unique<app::Autopilot>());
  e->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
  testing_support::run_until(*e, 40.0);
  e->set_time_scale(0.0);
  return e;
}

void BM_EngineGameplayFrame(benchmark::State& state) {
  auto e = gameplay_engine();
  engine_frame(state, *e);
}
BENCHMARK(BM_EngineGameplayFrame)->Unit(benchmark::kMillisecond);

// A scripted screenshot headless: the gameplay frame drawn and saved as a PNG.
void BM_PhotographedGameplayFrame(benchmark::State& state) {
  auto e = gameplay_engine();
  auto* renderer = e->module<engine::Renderer>();
  const auto file = std::filesystem::temp_directory_path() / "busline_bench_frame.png";
  for (auto _ : state) {
    e->step_frame(testing_support::kFrame);
    renderer->save_screenshot(file);
  }
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_PhotographedGameplayFrame)->Unit(benchmark::kMillisecond);

void BM_EngineFiveHundredWidgetsFrame(benchmark::State& state) {
  auto e = crowded_engine();
  engine_frame(state, *e);
}
BENCHMARK(BM_EngineFiveHundredWidgetsFrame)->Unit(benchmark::kMillisecond);

// --- The baseline: SDL directly -------------------------------------------------------

class Direct {
 public:
  Direct() {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~Direct() {
    for (auto& t : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }

  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color k) {
    const SDL_Color s{k.r, k.g, k.b, k.a};
    for (engine::Vec2 p : {a, b, c}) pending_.push_back({{p.x, p.y}, s, {0, 0}});
  }
  void segment(engine::Vec2 a, engine::Vec2 b, float w, engine::Color k) {
    const engine::Vec2 d = b - a;
    const float len = d.length();
    const engine::Vec2 n = engine::Vec2{-d.y / len, d.x / len} * (w / 2);
    triangle(a + n, b + n, b - n, k);
    triangle(a + n, b - n, a - n, k);
  }
  void rect(engine::ScreenRect r, engine::Color k) {
    flush_triangles();
    steps_.push_back({Step::Rect, r, k, {}});
  }
  // Triangles made so far draw in one call, before what comes next.
  void flush_triangles() {
    if (pending_.empty()) return;
    steps_.push_back({Step::Triangles, {}, {}, std::move(pending_)});
    pending_.clear();
  }
  void text(engine::ScreenRect box, const std::string& s, float size, engine::Color k) {
    const int px = std::max(4, static_cast<int>(std::lround(size)));
    TTF_Font*& font = fonts_[px];
    if (font == nullptr) font = TTF_OpenFont(engine::asset_file("fonts", "DejaVuSans.ttf").c_str(), px);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.c_str(), {255, 255, 255, 255});
    Text t{SDL_CreateTextureFromSurface(renderer_, glyphs), {}, k};
    t.at = {box.x + (box.w - static_cast<float>(glyphs->w)) / 2, box.y + (box.h - static_cast<float>(glyphs->h)) / 2,
            static_cast<float>(glyphs->w), static_cast<float>(glyphs->h)};
    SDL_FreeSurface(glyphs);
    texts_.push_back(t);
  }

  void frame() {
    SDL_SetRenderDrawColor(renderer_, 28, 32, 40, 255);
    SDL_RenderClear(renderer_);
    for (const Step& step : steps_) {
      if (step.kind == Step::Triangles) {
        SDL_RenderGeometry(renderer_, nullptr, step.triangles.data(), static_cast<int>(step.triangles.size()), nullptr,
                           0);
      } else {
        SDL_SetRenderDrawColor(renderer_, step.colour.r, step.colour.g, step.colour.b, step.colour.a);
        const SDL_FRect f{step.rect.x, step.rect.y, step.rect.w, step.rect.h};
        SDL_RenderFillRectF(renderer_, &f);
      }
    }
    for (const Text& t : texts_) {
      SDL_SetTextureColorMod(t.texture, t.colour.r, t.colour.g, t.colour.b);
      SDL_SetTextureAlphaMod(t.texture, t.colour.a);
      SDL_RenderCopyF(renderer_, t.texture, nullptr, &t.at);
    }
    SDL_RenderFlush(renderer_);
  }

 private:
  struct Text {
    SDL_Texture* texture;
    SDL_FRect at;
    engine::Color colour;
  };
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::map<int, TTF_Font*> fonts_;
  struct Step {
    enum Kind { Triangles, Rect } kind;
    engine::ScreenRect rect;
    engine::Color colour;
    std::vector<SDL_Vertex> triangles;
  };
  std::vector<SDL_Vertex> pending_;
  std::vector<Step> steps_;
  std::vector<Text> texts_;
};

// The splash's shapes as screen triangles, in layer order, and its labels.
void describe_splash(engine::Engine& e, Direct& d, bool with_labels = true) {
  engine::Camera& cam = *engine::active_camera(e);
  d.rect(cam.viewport_rect(), cam.background);
  std::vector<const engine::Shape*> shapes;
  e.active_scene().for_each_object([&](engine::Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* s = o.get_component<engine::Shape>(); s != nullptr && s->enabled()) shapes.push_back(s);
  });
  std::stable_sort(shapes.begin(), shapes.end(), [](auto* a, auto* b) { return a->layer < b->layer; });
  const float ppm = cam.pixels_per_metre();
  for (const engine::Shape* s : shapes) {
    const engine::Object& o = s->object();
    auto at = [&](engine::Vec2 p) { return cam.to_screen(o.to_world(p)); };
    std::vector<engine::Vec2> outline;
    if (s->kind == engine::Shape::Kind::Rectangle) {
      const float w = s->size.x / 2, h = s->size.y / 2;
      outline = {at({-w, -h}), at({w, -h}), at({w, h}), at({-w, h})};
      if (o.rotation() == 0 && cam.view_rotation() == 0) {
        d.flush_triangles();
        d.rect({std::min(outline[0].x, outline[2].x), std::min(outline[0].y, outline[2].y),
                std::abs(outline[2].x - outline[0].x), std::abs(outline[2].y - outline[0].y)},
               s->color);
      } else {
        d.triangle(outline[0], outline[1], outline[2], s->color);
        d.triangle(outline[0], outline[2], outline[3], s->color);
      }
    } else if (s->kind == engine::Shape::Kind::Circle) {
      const int n = std::clamp(static_cast<int>(s->radius * ppm / 2), 12, 48);
      for (int i = 0; i < n; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
        outline.push_back(at({s->radius * std::cos(a), s->radius * std::sin(a)}));
      }
      for (int i = 0; i < n; ++i)
        d.triangle(at({0, 0}), outline[static_cast<std::size_t>(i)], outline[static_cast<std::size_t>((i + 1) % n)],
                   s->color);
    } else {
      for (engine::Vec2 p : s->points) outline.push_back(at(p));
      const auto& tri = s->triangles();
      for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
        d.triangle(outline[static_cast<std::size_t>(tri[i])], outline[static_cast<std::size_t>(tri[i + 1])],
                   outline[static_cast<std::size_t>(tri[i + 2])], s->color);
    }
    if (s->outline.a > 0 && s->outline_width > 0)
      for (std::size_t i = 0; i < outline.size(); ++i)
        d.segment(outline[i], outline[(i + 1) % outline.size()], s->outline_width, s->outline);
  }
  d.flush_triangles();
  if (!with_labels) return;
  for (engine::UiElement* w : engine::visible_widgets(e))
    if (auto* label = dynamic_cast<engine::Label*>(w))
      d.text(w->screen_rect(), label->text(), label->font_size * engine::ui_scale(), label->color);
  // What the SDK stand-ins draw over it (the consent form on a first run).
  for (const engine::DrawCommand& c : engine::Overlay::of(e).collect()) {
    const engine::ScreenRect r = c.rect;
    const float t = c.thickness;
    switch (c.kind) {
      case engine::DrawCommand::Kind::FillRect:
        d.rect(r, c.color);
        break;
      case engine::DrawCommand::Kind::OutlineRect:
        d.rect({r.x, r.y, r.w, t}, c.color);
        d.rect({r.x, r.y + r.h - t, r.w, t}, c.color);
        d.rect({r.x, r.y + t, t, r.h - 2 * t}, c.color);
        d.rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c.color);
        break;
      case engine::DrawCommand::Kind::Text:
        d.text(r, c.text, c.text_size, c.color);
        break;
      case engine::DrawCommand::Kind::Picture:
        d.rect(r, c.color);
        break;
    }
  }
}

void describe_widgets(engine::Engine& e, Direct& d) {
  for (engine::UiElement* w : engine::visible_widgets(e)) {
    const engine::ScreenRect r = w->screen_rect();
    if (auto* label = dynamic_cast<engine::Label*>(w)) {
      d.text(r, label->text(), label->font_size, label->color);
    } else if (auto* button = dynamic_cast<engine::Button*>(w)) {
      d.rect(r, button->color);
      const engine::Color edge{24, 72, 120, 255};
      d.rect({r.x, r.y, r.w, 2}, edge);
      d.rect({r.x, r.y + r.h - 2, r.w, 2}, edge);
      d.rect({r.x, r.y + 2, 2, r.h - 4}, edge);
      d.rect({r.x + r.w - 2, r.y + 2, 2, r.h - 4}, edge);
      d.text(r, button->text, button->font_size, button->text_color);
    } else {
      d.rect(r, w->color);
    }
  }
}

// The world as the splash's, and every widget as the 500-widget screen's.
void describe_world_and_widgets(engine::Engine& e, Direct& d) {
  describe_splash(e, d, false);
  describe_widgets(e, d);
}

void BM_BaselineSplashFrame(benchmark::State& state) {
  auto e = splash_engine();
  Direct d;
  describe_splash(*e, d);
  for (auto _ : state) d.frame();
}
BENCHMARK(BM_BaselineSplashFrame)->Unit(benchmark::kMillisecond);

void BM_BaselineGameplayFrame(benchmark::State& state) {
  auto e = gameplay_engine();
  Direct d;
  describe_world_and_widgets(*e, d);
  for (auto _ : state) d.frame();
}
BENCHMARK(BM_BaselineGameplayFrame)->Unit(benchmark::kMillisecond);

void BM_BaselineFiveHundredWidgetsFrame(benchmark::State& state) {
  auto e = crowded_engine();
  Direct d;
  describe_widgets(*e, d);
  for (auto _ : state) d.frame();
}
BENCHMARK(BM_BaselineFiveHundredWidgetsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

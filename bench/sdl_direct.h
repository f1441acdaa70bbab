#pragma once
// The drawing baseline of the render benchmarks: one frame of the engine
// recorded as the calls its renderer made to SDL (the same shapes after
// culling, texts and pictures), made again with SDL's software renderer
// directly at the reference size in a desktop window's pixel format, geometry and textures made beforehand, so
// that each frame costs what SDL itself costs. Two ways of blending:
//   WhereTranslucent: blending only for translucent fills and triangles and
//                     see-through pictures, as a careful hand-written program
//                     would draw;
//   Everything:       every draw through SDL's blend path (the state the
//                     renderer once kept), for comparison with earlier figures.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/platform/assets.h"
#include "engine/render/picture_levels.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace bench {

class Direct {
 public:
  enum class Blending { Everything, WhereTranslucent };

  explicit Direct(Blending blending) : blending_(blending) {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(engine::kReferenceScreen.x),
                                              static_cast<int>(engine::kReferenceScreen.y), 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (blending_ == Blending::Everything) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~Direct() {
    for (SDL_Texture* t : texts_) SDL_DestroyTexture(t);
    for (auto& [file, p] : pictures_) SDL_DestroyTexture(p.first);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  Direct(const Direct&) = delete;
  Direct& operator=(const Direct&) = delete;

  // Makes the textures and geometry of these calls, to be drawn by frame().
  void prepare(const std::vector<engine::RecordedCall>& calls) {
    for (const engine::RecordedCall& call : calls) prepare(call);
  }

  void frame() {
    for (const Step& s : steps_) {
      switch (s.kind) {
        case engine::RecordedCall::Kind::Clear:
          SDL_SetRenderDrawColor(renderer_, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
          SDL_RenderClear(renderer_);
          break;
        case engine::RecordedCall::Kind::Clip:
          SDL_RenderSetClipRect(renderer_, s.clip.w > 0 ? &s.clip : nullptr);
          break;
        case engine::RecordedCall::Kind::Fill:
          blend(s.translucent);
          SDL_SetRenderDrawColor(renderer_, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
          SDL_RenderFillRectF(renderer_, &s.at);
          break;
        case engine::RecordedCall::Kind::Triangles:
          blend(s.translucent);
          SDL_RenderGeometry(renderer_, nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()), nullptr, 0);
          break;
        case engine::RecordedCall::Kind::Text:
          SDL_SetTextureColorMod(s.texture, s.colour.r, s.colour.g, s.colour.b);
          SDL_SetTextureAlphaMod(s.texture, s.colour.a);
          SDL_RenderCopyF(renderer_, s.texture, nullptr, &s.at);
          break;
        case engine::RecordedCall::Kind::Picture:
          SDL_SetTextureBlendMode(
              s.texture, blending_ == Blending::Everything || s.translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
          if (s.vertices.size() == 3) {  // one triangle of a quad drawn in two calls
            SDL_RenderGeometry(renderer_, s.texture, s.vertices.data(), 3, nullptr, 0);
          } else if (!s.vertices.empty()) {
            static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, s.texture, s.vertices.data(), 4, kQuad, 6);
          } else {
            SDL_SetTextureColorMod(s.texture, s.colour.r, s.colour.g, s.colour.b);
            SDL_SetTextureAlphaMod(s.texture, s.colour.a);
            SDL_RenderCopyExF(renderer_, s.texture, nullptr, &s.at, s.rotation, &s.pivot, SDL_FLIP_NONE);
          }
          break;
      }
    }
    SDL_RenderFlush(renderer_);
  }

 private:
  struct Step {
    engine::RecordedCall::Kind kind = engine::RecordedCall::Kind::Fill;
    SDL_Rect clip{};
    SDL_FRect at{};
    engine::Color colour;
    bool translucent = false;  // a see-through colour or picture
    std::vector<SDL_Vertex> vertices;
    SDL_Texture* texture = nullptr;
    double rotation = 0;
    SDL_FPoint pivot{};
  };

  void prepare(const engine::RecordedCall& call) {
    Step s;
    s.kind = call.kind;
    s.clip = {static_cast<int>(call.rect.x), static_cast<int>(call.rect.y), static_cast<int>(call.rect.w),
              static_cast<int>(call.rect.h)};
    s.at = {call.rect.x, call.rect.y, call.rect.w, call.rect.h};
    s.colour = call.color;
    s.translucent = call.color.a < 255;
    for (const auto& v : call.vertices) {
      s.vertices.push_back({{v.at.x, v.at.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
      s.translucent = s.translucent || v.color.a < 255;
    }
    if (call.kind == engine::RecordedCall::Kind::Text) s.texture = text(call);
    if (call.kind == engine::RecordedCall::Kind::Picture) {
      const auto& [texture, opaque] = picture(call.text);
      s.texture = texture;
      s.translucent = s.translucent || !opaque;
    }
    s.rotation = call.rotation;
    s.pivot = {call.pivot.x, call.pivot.y};
    steps_.push_back(std::move(s));
  }

  void blend(bool translucent) {
    if (blending_ == Blending::Everything || translucent == blending_now_) return;
    SDL_SetRenderDrawBlendMode(renderer_, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    blending_now_ = translucent;
  }

  SDL_Texture* text(const engine::RecordedCall& call) {
    const std::string file = call.font.empty() ? "DejaVuSans.ttf" : call.font;
    TTF_Font*& font = fonts_[{file, call.text_px}];
    if (font == nullptr) font = TTF_OpenFont(engine::asset_file("fonts", file).c_str(), call.text_px);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* glyphs =
        call.wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, call.text.c_str(), white, static_cast<Uint32>(call.wrap))
                      : TTF_RenderUTF8_Blended(font, call.text.c_str(), white);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, glyphs);
    SDL_FreeSurface(glyphs);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texts_.push_back(t);
    return t;
  }

  // The texture, and whether every pixel of it is opaque.
  std::pair<SDL_Texture*, bool> picture(const std::string& file) {
    auto& p = pictures_[file];
    if (p.first != nullptr) return p;
    std::string error;
    SDL_Surface* image = engine::read_picture(file, error);
    p.first = SDL_CreateTextureFromSurface(renderer_, image);
    p.second = true;
    for (int y = 0; y < image->h; ++y)
      for (int x = 0; x < image->w; ++x)
        p.second = p.second && static_cast<const Uint8*>(image->pixels)[y * image->pitch + 4 * x + 3] == 255;
    SDL_FreeSurface(image);
    return p;
  }

  Blending blending_;
  bool blending_now_ = false;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::vector<Step> steps_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::vector<SDL_Texture*> texts_;
  std::map<std::string, std::pair<SDL_Texture*, bool>> pictures_;
};

// The engine's next frame, recorded and prepared for d.
inline void describe_frame(engine::Engine& e, Direct& d) { d.prepare(e.module<engine::Renderer>()->record_frame()); }

// Times the engine's frame (its update and its drawing) as the benchmark's
// time; the two SDL-direct baselines draw in the same iteration, so all three
// see the same machine, and are reported as counters:
// `direct_ms` blends only what is translucent, `blend_all_ms` blends every
// draw; `ratio` and `ratio_blend_all` are the engine's time over theirs.
inline void side_by_side(benchmark::State& state, engine::Engine& e) {
  auto* renderer = e.module<engine::Renderer>();
  renderer->draw_in_window_format();
  renderer->draw();  // reads its pictures and makes its text textures, as the baselines do beforehand
  Direct direct(Direct::Blending::WhereTranslucent);
  Direct blend_all(Direct::Blending::Everything);
  describe_frame(e, direct);
  describe_frame(e, blend_all);
  using Clock = std::chrono::steady_clock;
  auto lap = [mark = Clock::now()]() mutable {
    const auto now = Clock::now();
    const double s = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return s;
  };
  double engine_s = 0, direct_s = 0, blend_all_s = 0;
  bool engine_first = true;
  for (auto _ : state) {
    // The engine and the careful baseline take turns at coming first, after
    // the blend-everything frame has filled the caches with its own surface.
    double frame_s = 0;
    auto engine_frame = [&] {
      lap();
      e.step_frame(1.0 / 60.0);
      renderer->draw();
      frame_s = lap();
    };
    auto direct_frame = [&] {
      lap();
      direct.frame();
      direct_s += lap();
    };
    if (engine_first) {
      engine_frame();
      direct_frame();
    } else {
      direct_frame();
      engine_frame();
    }
    engine_first = !engine_first;
    lap();
    blend_all.frame();
    blend_all_s += lap();
    engine_s += frame_s;
    state.SetIterationTime(frame_s);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["direct_ms"] = direct_s / frames * 1e3;
  state.counters["blend_all_ms"] = blend_all_s / frames * 1e3;
  state.counters["ratio"] = engine_s / direct_s;
  state.counters["ratio_blend_all"] = engine_s / blend_all_s;
}

}  // namespace bench

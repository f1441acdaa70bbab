#pragma once
// The drawing baseline of the render benchmarks: the shapes, widgets and
// overlay of an engine's frame described once as SDL calls (geometry, text
// textures and pictures made beforehand), then drawn with SDL's software
// renderer directly at 1280x720, so that each frame costs what SDL itself costs.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/assets.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/overlay.h"
#include "engine/render/png_file.h"
#include "engine/render/shape.h"
#include "engine/ui/ui_tree.h"

namespace bench {

class Direct {
 public:
  // Everything: every draw blends, as the renderer once did. WhereTranslucent:
  // blending only for what is not fully opaque (texts and pictures always blend).
  enum class Blending { Everything, WhereTranslucent };

  explicit Direct(Blending blending = Blending::Everything) : blending_(blending) {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~Direct() {
    for (auto& t : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [file, picture] : pictures_)
      if (picture != nullptr) SDL_DestroyTexture(picture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  Direct(const Direct&) = delete;
  Direct& operator=(const Direct&) = delete;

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
    if (k.a == 0) return;
    flush_triangles();
    steps_.push_back({Step::Rect, r, k, {}, nullptr, 0, {}});
  }
  void outline(engine::ScreenRect r, engine::Color k, float t) {
    if (t <= 0) return;
    rect({r.x, r.y, r.w, t}, k);
    rect({r.x, r.y + r.h - t, r.w, t}, k);
    rect({r.x, r.y + t, t, r.h - 2 * t}, k);
    rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, k);
  }
  // A PNG of assets/pictures stretched over the rectangle, tinted, turned
  // clockwise about the pivot (0..1 of the rectangle); its colour alone without one.
  void picture(engine::ScreenRect r, const std::string& file, engine::Color k, float rotation = 0,
               engine::Vec2 pivot = {0.5f, 0.5f}) {
    SDL_Texture*& texture = pictures_[file];
    if (texture == nullptr && !file.empty()) {
      std::string error;
      if (SDL_Surface* image = engine::read_png(engine::asset_file("pictures", file), error)) {
        texture = SDL_CreateTextureFromSurface(renderer_, image);
        SDL_FreeSurface(image);
      }
    }
    if (texture != nullptr) {
      flush_triangles();
      steps_.push_back({Step::Picture, r, k, {}, texture, rotation, {r.w * pivot.x, r.h * pivot.y}});
    } else if (rotation != 0) {
      const engine::Vec2 at{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
      auto corner = [&](float x, float y) { return at + engine::rotated(engine::Vec2{x, y} - at, rotation); };
      triangle(corner(r.x, r.y), corner(r.x + r.w, r.y), corner(r.x + r.w, r.y + r.h), k);
      triangle(corner(r.x, r.y), corner(r.x + r.w, r.y + r.h), corner(r.x, r.y + r.h), k);
    } else {
      rect(r, k);
    }
  }
  // Triangles made so far draw in one call, before what comes next.
  void flush_triangles() {
    if (pending_.empty()) return;
    steps_.push_back({Step::Triangles, {}, {}, std::move(pending_), nullptr, 0, {}});
    pending_.clear();
  }
  // Aligned across and centred down in the box; wrapped to it when it does not fit.
  void text(engine::ScreenRect box, const std::string& s, float size, engine::Color k,
            engine::TextAlign align = engine::TextAlign::Centre, const std::string& font_file = {}, bool wrap = true) {
    if (s.empty() || k.a == 0) return;
    const int px = std::max(4, static_cast<int>(std::lround(size)));
    TTF_Font*& font = fonts_[{font_file, px}];
    if (font == nullptr)
      font = TTF_OpenFont(engine::asset_file("fonts", font_file.empty() ? "DejaVuSans.ttf" : font_file).c_str(), px);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.c_str(), white);
    const int box_w = static_cast<int>(box.w);
    if (wrap && box_w > 0 && (glyphs->w > box_w || s.find('\n') != std::string::npos)) {
      SDL_FreeSurface(glyphs);
      glyphs = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(box_w));
    }
    Text t{SDL_CreateTextureFromSurface(renderer_, glyphs), {}, k};
    float x = box.x + (box.w - static_cast<float>(glyphs->w)) / 2;
    if (align == engine::TextAlign::Left) x = box.x;
    if (align == engine::TextAlign::Right) x = box.x + box.w - static_cast<float>(glyphs->w);
    t.at = {x, box.y + (box.h - static_cast<float>(glyphs->h)) / 2, static_cast<float>(glyphs->w),
            static_cast<float>(glyphs->h)};
    SDL_FreeSurface(glyphs);
    texts_.push_back(t);
  }

  void frame() {
    blend(false);
    SDL_SetRenderDrawColor(renderer_, 28, 32, 40, 255);
    SDL_RenderClear(renderer_);
    for (const Step& step : steps_) {
      if (step.kind == Step::Triangles) {
        blend(std::any_of(step.triangles.begin(), step.triangles.end(),
                          [](const SDL_Vertex& v) { return v.color.a < 255; }));
        SDL_RenderGeometry(renderer_, nullptr, step.triangles.data(), static_cast<int>(step.triangles.size()), nullptr,
                           0);
      } else if (step.kind == Step::Picture) {
        SDL_SetTextureColorMod(step.picture, step.colour.r, step.colour.g, step.colour.b);
        SDL_SetTextureAlphaMod(step.picture, step.colour.a);
        const SDL_FRect f{step.rect.x, step.rect.y, step.rect.w, step.rect.h};
        SDL_RenderCopyExF(renderer_, step.picture, nullptr, &f, step.rotation, &step.pivot, SDL_FLIP_NONE);
      } else {
        blend(step.colour.a < 255);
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
  // Sets the draw blend mode only when it changes.
  void blend(bool translucent) {
    const SDL_BlendMode mode =
        translucent || blending_ == Blending::Everything ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (mode == mode_) return;
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    mode_ = mode;
  }

  struct Text {
    SDL_Texture* texture;
    SDL_FRect at;
    engine::Color colour;
  };
  struct Step {
    enum Kind { Triangles, Rect, Picture } kind;
    engine::ScreenRect rect;
    engine::Color colour;
    std::vector<SDL_Vertex> triangles;
    SDL_Texture* picture;
    double rotation;
    SDL_FPoint pivot;
  };
  Blending blending_;
  SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, SDL_Texture*> pictures_;
  std::vector<SDL_Vertex> pending_;
  std::vector<Step> steps_;
  std::vector<Text> texts_;
};

// Each drawn camera's background and every shape as screen triangles, in layer order.
inline void describe_world(engine::Engine& e, Direct& d) {
  std::vector<const engine::Shape*> shapes;
  e.active_scene().for_each_object([&](engine::Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* s = o.get_component<engine::Shape>(); s != nullptr && s->enabled()) shapes.push_back(s);
  });
  std::stable_sort(shapes.begin(), shapes.end(), [](auto* a, auto* b) { return a->layer < b->layer; });
  for (const engine::Camera* camera : engine::cameras_to_draw(e)) {
    const engine::Camera& cam = *camera;
    d.rect(cam.viewport_rect(), cam.background);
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
  }
  d.flush_triangles();
}

// Draw commands, as the renderer runs them.
inline void replay(const std::vector<engine::DrawCommand>& commands, Direct& d) {
  for (const engine::DrawCommand& c : commands) {
    switch (c.kind) {
      case engine::DrawCommand::Kind::FillRect:
        d.rect(c.rect, c.color);
        break;
      case engine::DrawCommand::Kind::OutlineRect:
        d.outline(c.rect, c.color, c.thickness);
        break;
      case engine::DrawCommand::Kind::Text:
        d.text(c.rect, c.text, c.text_size, c.color, c.align, c.font, c.wrap);
        break;
      case engine::DrawCommand::Kind::Picture:
        d.picture(c.rect, c.text, c.color, c.rotation, c.pivot);
        break;
    }
  }
  d.flush_triangles();
}

// Every shown widget's look, as the widget hands it to the renderer.
inline void describe_widgets(engine::Engine& e, Direct& d) {
  engine::DrawList list;
  for (const engine::UiElement* w : engine::visible_widgets(e)) w->draw(list);
  replay(list.commands(), d);
}

// What the SDK stand-ins draw over the game: banners, full-screen ads, the consent form.
inline void describe_overlay(engine::Engine& e, Direct& d) { replay(engine::Overlay::of(e).collect(), d); }

// The whole frame: the world, the widgets over it, the overlay over both.
inline void describe_frame(engine::Engine& e, Direct& d) {
  describe_world(e, d);
  describe_widgets(e, d);
  describe_overlay(e, d);
}

}  // namespace bench

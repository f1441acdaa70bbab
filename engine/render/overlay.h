#pragma once
// The overlay: what the SDK stand-ins (advertisements, the consent form) draw
// above the game's UI, in window pixels, and the presses they take before the
// game's UI sees them.
//
// A stand-in derives a layer and adds it to the engine's overlay:
//
//   class BannerLayer : public engine::OverlayLayer {
//     void draw(engine::Overlay& o) override {
//       const engine::ScreenRect r = o.place({0, 0}, {160, 25}, {320, 50});
//       o.fill_rect(r, {40, 40, 40, 255});
//       o.text(r, "Advertisement", {255, 255, 255, 255}, 20);
//     }
//     bool on_press(engine::Vec2 p) override { return rect_.contains(p); }
//   };
//   engine::Overlay::of(engine).add_layer(layer, 10);
//
// Every rendered frame the overlay asks each layer to draw, lowest order
// first, and the renderer draws the collected commands after the game's UI.
// A pointer press goes to the layers first, highest order first; the first
// one that returns true takes it (and its release), and the game's UI never
// sees it. A layer removes itself from the overlay when it is destroyed.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"

namespace engine {

class Overlay;

class OverlayLayer {
 public:
  OverlayLayer() = default;
  virtual ~OverlayLayer();
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  // Called once per rendered frame while the layer is added; draws through o.
  virtual void draw(Overlay& o) = 0;
  // A pointer went down at p (window pixels). True takes the press.
  virtual bool on_press(Vec2 /*p*/) { return false; }
  // The pointer of a press this layer took went up at p.
  virtual void on_release(Vec2 /*p*/) {}
  // The controls the layer offers now, by name, for scripted clicks and the
  // keyboard (the consent form's two answers, a full-screen ad's close).
  struct Control {
    std::string name;
    ScreenRect rect;
  };
  virtual std::vector<Control> controls() const { return {}; }

  bool added() const { return overlay_ != nullptr; }

 private:
  friend class Overlay;
  Overlay* overlay_ = nullptr;
  int order_ = 0;
};

class Overlay : public EngineModule {
 public:
  // The engine's overlay, added to the engine on first use.
  static Overlay& of(Engine& engine);

  Overlay() = default;
  ~Overlay() override;

  // Layers: higher order draws later and is offered presses first. Adding a
  // layer that is already added changes its order.
  void add_layer(OverlayLayer& layer, int order = 0);
  void remove_layer(OverlayLayer& layer);

  // --- The screen -----------------------------------------------------------
  // Window size in pixels (the reference size until the renderer says otherwise).
  Vec2 screen_size() const { return screen_size_; }
  // Window pixels per pixel of the reference layout.
  float scale() const { return reference_scale(screen_size_); }
  // A rectangle placed like a UI widget: anchor 0..1 of the screen ({0,0} top
  // left, {0.5,0.5} centre, {1,1} bottom right), the rectangle's centre at
  // offset from the anchor, offset and size in reference pixels (y down).
  ScreenRect place(Vec2 anchor, Vec2 offset, Vec2 size) const;
  // Size in pixels of a text drawn at this height.
  Vec2 measure_text(std::string_view text, float size) const { return drawn_.measure_text(text, size); }

  // --- Drawing (from a layer's draw) ----------------------------------------
  void fill_rect(const ScreenRect& rect, Color color) { drawn_.fill_rect(rect, color); }
  void outline_rect(const ScreenRect& rect, Color color, float thickness = 2.0f) {
    drawn_.outline_rect(rect, color, thickness);
  }
  // One line of text inside box: aligned horizontally, centred vertically.
  void text(const ScreenRect& box, std::string_view text, Color color, float size,
            TextAlign align = TextAlign::Centre) {
    drawn_.text(box, text, color, size, align);
  }

  // --- For the engine: input, renderer and tests ------------------------------
  // The controls of the topmost layer that offers any: the one in front.
  std::vector<OverlayLayer::Control> controls() const;

  // Offers a press to the layers; true when one took it.
  bool offer_press(Vec2 p);
  // Sends the release to the layer that took the press; true when one had.
  bool offer_release(Vec2 p);
  // Asks every layer to draw and returns this frame's commands.
  const std::vector<DrawCommand>& collect();
  const std::vector<DrawCommand>& commands() const { return drawn_.commands(); }
  void set_screen_size(Vec2 size) { screen_size_ = size; }
  void set_text_measure(DrawList::TextMeasure measure) { drawn_.set_text_measure(std::move(measure)); }

 private:
  std::vector<OverlayLayer*> layers_;  // by order, lowest first
  DrawList drawn_;
  OverlayLayer* pressed_ = nullptr;
  Vec2 screen_size_ = kReferenceScreen;
};

}  // namespace engine

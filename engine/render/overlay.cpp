/*
 * Keeps a list of layers it does not own, sorted by order, and walks it upwards to draw and
 * downwards to offer presses. Layer and overlay point at each other, and whichever is destroyed
 * first clears the other's pointer. The layer that took a press is remembered in pressed_ until
 * the release is sent to it.
 */
#include "engine/render/overlay.h"

#include <algorithm>
#include <utility>

namespace engine {

OverlayLayer::~OverlayLayer() {
  if (overlay_ != nullptr) overlay_->remove_layer(*this);
}

Overlay& Overlay::of(Engine& engine) {
  if (auto* overlay = engine.module<Overlay>()) return *overlay;
  auto overlay = std::make_unique<Overlay>();
  Overlay& ref = *overlay;
  engine.add_module(std::move(overlay));
  return ref;
}

Overlay::~Overlay() {
  for (OverlayLayer* layer : layers_) layer->overlay_ = nullptr;
}

void Overlay::add_layer(OverlayLayer& layer, int order) {
  // Leaving the old overlay first keeps a layer from standing in a list twice; it also ends a
  // press the layer was holding.
  if (layer.overlay_ != nullptr) layer.overlay_->remove_layer(layer);
  layer.overlay_ = this;
  layer.order_ = order;
  // After the layers of the same order: added later, drawn later.
  const auto at = std::upper_bound(layers_.begin(), layers_.end(), order,
                                   [](int o, const OverlayLayer* l) { return o < l->order_; });
  layers_.insert(at, &layer);
}

void Overlay::remove_layer(OverlayLayer& layer) {
  if (layer.overlay_ != this) return;
  std::erase(layers_, &layer);
  layer.overlay_ = nullptr;
  if (pressed_ == &layer) pressed_ = nullptr;
}

ScreenRect Overlay::place(Vec2 anchor, Vec2 offset, Vec2 size) const {
  const float s = scale();
  const float w = size.x * s;
  const float h = size.y * s;
  // At scale 2, anchor {0, 0}, offset {160, 25} and size {320, 50} give a centre of (320, 50) and
  // a rectangle of 640 x 100 at (0, 0).
  const Vec2 centre{anchor.x * screen_size_.x + offset.x * s, anchor.y * screen_size_.y + offset.y * s};
  return {centre.x - w / 2, centre.y - h / 2, w, h};
}

bool Overlay::offer_press(Vec2 p) {
  // Copied: a layer may remove itself (or others) while handling the press.
  const auto layers = layers_;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    // Only the pointer is compared, so a layer destroyed by an earlier handler is skipped without
    // being touched.
    if (std::find(layers_.begin(), layers_.end(), *it) == layers_.end()) continue;
    if ((*it)->on_press(p)) {
      pressed_ = *it;
      return true;
    }
  }
  return false;
}

std::vector<OverlayLayer::Control> Overlay::controls() const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (auto offered = (*it)->controls(); !offered.empty()) return offered;
  return {};
}

bool Overlay::offer_release(Vec2 p) {
  // Cleared before the call, so each press gets one release and the layer may remove itself in
  // on_release().
  OverlayLayer* layer = std::exchange(pressed_, nullptr);
  if (layer == nullptr) return false;
  layer->on_release(p);
  return true;
}

const std::vector<DrawCommand>& Overlay::collect() {
  drawn_.clear();
  // A layer added while others draw is not in this copy and first draws at the next collect().
  const auto layers = layers_;
  for (OverlayLayer* layer : layers)
    if (std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) layer->draw(*this);
  return drawn_.commands();
}

}  // namespace engine

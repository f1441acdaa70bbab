/*
 * Places widgets on the screen and reads their anchors. A widget's rectangle is worked out on
 * request from its parent widget's, up to the root, which uses the window size shared by the whole
 * UI. Only the parent lookup is cached; rectangles are not, so a changed size, offset or window
 * shows at the next call.
 */
#include "engine/ui/ui_element.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/engine_api.h"
#include "engine/core/json_document.h"
#include "engine/core/object.h"

namespace engine {

namespace {
Vec2 g_screen = kReferenceScreen;

constexpr std::array<std::pair<const char*, Vec2>, 9> kAnchors{{
    {"centre", {0.5f, 0.5f}},
    {"top", {0.5f, 0.0f}},
    {"bottom", {0.5f, 1.0f}},
    {"left", {0.0f, 0.5f}},
    {"right", {1.0f, 0.5f}},
    {"topLeft", {0.0f, 0.0f}},
    {"topRight", {1.0f, 0.0f}},
    {"bottomLeft", {0.0f, 1.0f}},
    {"bottomRight", {1.0f, 1.0f}},
}};
}  // namespace

Vec2 ui_screen_size() { return g_screen; }

void set_ui_screen_size(Vec2 size) {
  // A size under one pixel either way, as well as NaN, is ignored and the last good size stays.
  if (size.x >= 1 && size.y >= 1) g_screen = size;
}

float ui_scale() { return reference_scale(g_screen); }

// Halves each channel and lifts it by 40, so 255 becomes 167 and 0 becomes 40: dark colours turn
// greyer, not darker. Alpha is kept.
Color dimmed(Color c) {
  return {static_cast<std::uint8_t>(c.r / 2 + 40), static_cast<std::uint8_t>(c.g / 2 + 40),
          static_cast<std::uint8_t>(c.b / 2 + 40), c.a};
}

Color darker(Color c) {
  return {static_cast<std::uint8_t>(c.r * 3 / 5), static_cast<std::uint8_t>(c.g * 3 / 5),
          static_cast<std::uint8_t>(c.b * 3 / 5), c.a};
}

UiElement* UiElement::parent_element() const {
  // One is added so that a version of 0 is not mistaken for "not looked up". The cached parent is
  // right only as long as the version changes with the hierarchy.
  const std::uint64_t now = engine().structure_version() + 1;
  if (parent_found_at_ == now) return parent_;
  parent_ = nullptr;
  // Objects without a widget are skipped, so the nearest ancestor that has one wins; a null result
  // is cached as well.
  for (Object* p = object().parent(); p != nullptr && parent_ == nullptr; p = p->parent())
    parent_ = p->get_component<UiElement>();
  parent_found_at_ = now;
  return parent_;
}

ScreenRect UiElement::screen_rect() const {
  const UiElement* parent = parent_element();
  const ScreenRect area = parent ? parent->screen_rect() : ScreenRect{0, 0, g_screen.x, g_screen.y};
  const float scale = ui_scale();
  const float w = size.x * scale + stretch.x * area.w;
  const float h = size.y * scale + stretch.y * area.h;
  // The widget's own point at anchor_point sits on the parent's.
  const float x = area.x + anchor_point.x * area.w + offset.x * scale - anchor_point.x * w;
  // Along x, with anchor 1, a parent 800 wide at 0, scale 1, width 100 and offset -20: 800 - 20 -
  // 100 = 680, so the right edge lies 20 inside the parent's.
  const float y = area.y + anchor_point.y * area.h + offset.y * scale - anchor_point.y * h;
  return {x, y, w, h};
}

Vec2 UiElement::read_anchor(const FieldReader& reader) {
  const JsonValue value = reader.json();
  if (value.is_string()) {
    const std::string_view name = value.text();
    for (const auto& [anchor, point] : kAnchors)
      if (name == anchor) return point;
    // The other spelling is accepted, though the message below names only "centre".
    if (name == "center") return {0.5f, 0.5f};
  } else if (value.is_array()) {
    Vec2 point;
    reader.read(point);
    if (point.x >= 0 && point.x <= 1 && point.y >= 0 && point.y <= 1) return point;
  }
  // Unknown names, points outside 0 to 1 and other JSON types all end up here.
  reader.fail(
      "expects an anchor: \"centre\", \"top\", \"bottom\", \"left\", \"right\", \"topLeft\", \"topRight\", "
      "\"bottomLeft\", \"bottomRight\" or [x, y] from 0 to 1");
}

}  // namespace engine

#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cctype>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/picture.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

bool blocks(const UiElement* w) {
  if (const auto* p = dynamic_cast<const Panel*>(w)) return p->blocks_presses;
  if (const auto* p = dynamic_cast<const Picture*>(w)) return p->blocks_presses;
  return false;
}

bool inside(const Object& o, const Object& root) {
  for (const Object* p = &o; p != nullptr; p = p->parent())
    if (p == &root) return true;
  return false;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool KeyboardFocus::went_down(std::string_view key) const {
  return std::find(presses_.begin(), presses_.end(), lower(key)) != presses_.end();
}

KeyboardFocus& KeyboardFocus::of(Engine& engine) {
  if (auto* focus = engine.module<KeyboardFocus>()) return *focus;
  auto focus = std::make_unique<KeyboardFocus>();
  KeyboardFocus& ref = *focus;
  engine.add_module(std::move(focus));
  return ref;
}

const Button* KeyboardFocus::focused() const { return focus_; }

std::vector<KeyboardFocus::Target> KeyboardFocus::targets(Engine& engine, bool& in_dialog) const {
  std::vector<Target> out;
  in_dialog = true;
  if (auto* overlay = engine.module<Overlay>())
    for (const auto& control : overlay->controls())
      out.push_back({nullptr, nullptr, control.name, control.rect.centre()});
  if (!out.empty()) return out;
  const std::vector<UiElement*> shown = visible_widgets(engine);
  const UiElement* dialog = nullptr;
  for (const UiElement* w : shown)
    if (blocks(w)) dialog = w;
  in_dialog = dialog != nullptr;
  for (UiElement* w : shown) {
    if (dialog != nullptr && !inside(w->object(), dialog->object())) continue;
    if (auto* b = dynamic_cast<Button*>(w); b != nullptr && b->usable())
      out.push_back({b, nullptr, {}, b->screen_rect().centre()});
    if (auto* field = dynamic_cast<TextInput*>(w)) out.push_back({nullptr, field, {}, field->screen_rect().centre()});
  }
  return out;
}

void KeyboardFocus::press(Engine& engine, const Target& target) {
  if (target.button != nullptr) {
    target.button->press();
    return;
  }
  if (target.field != nullptr) return Input::of(engine).focus(target.field);
  // The overlay's controls take a pointer's press, as a finger would give it.
  Input& input = Input::of(engine);
  input.pointer_pressed(target.centre);
  input.pointer_released(target.centre);
}

void KeyboardFocus::begin_frame(Engine& engine) {
  const Input* input = engine.module<Input>();
  if (input == nullptr) return;
  // Every key that went down since the last look counts once, even when it
  // is up again already; keys pressed in the background (a full-screen ad's
  // close) are spent there.
  presses_ = input->key_presses_after(seen_);
  seen_ = input->last_key_press();
  if (engine.in_background() || !engine.has_active_scene()) return;
  // Keys typed into a text input reach no button (the input spends them),
  // but Tab moves on from it.
  const TextInput* typing = input->focused();
  if (typing != nullptr) focus_ = nullptr;
  // Without a key newly down there is nothing to move or press; a focus
  // held is still checked against what is shown.
  if (presses_.empty() && focus_ == nullptr && overlay_focus_.empty()) return;
  bool in_dialog = false;
  const std::vector<Target> all = targets(engine, in_dialog);
  auto at = [&]() -> int {
    for (std::size_t i = 0; i < all.size(); ++i)
      if ((all[i].button != nullptr && all[i].button == focus_) ||
          (all[i].field != nullptr && all[i].field == typing) ||
          (all[i].button == nullptr && all[i].field == nullptr && !overlay_focus_.empty() &&
           all[i].overlay_name == overlay_focus_))
        return static_cast<int>(i);
    return -1;
  };
  int current = at();
  if (current < 0) {
    focus_ = nullptr;
    overlay_focus_.clear();
  }
  if (input->pointer_down()) {
    focus_ = nullptr;
    overlay_focus_.clear();
    return;
  }
  if (all.empty()) return;

  const bool back = input->key_down("Left Shift") || input->key_down("Right Shift");
  int step = 0;
  if (went_down("Tab")) step = back ? -1 : 1;
  if (in_dialog && (went_down("Down") || went_down("Right"))) step = 1;
  if (in_dialog && (went_down("Up") || went_down("Left"))) step = -1;
  if (step != 0) {
    const int n = static_cast<int>(all.size());
    current = current < 0 ? (step > 0 ? 0 : n - 1) : (current + step + n) % n;
    const Target& next = all[static_cast<std::size_t>(current)];
    focus_ = next.button;
    overlay_focus_ = next.overlay_name;
    // A text input takes the focus as a press gives it (an input left ends its edit).
    Input::of(engine).focus(next.field);
    return;
  }

  if (went_down("Return") || went_down("Keypad Enter")) {
    if (current >= 0) return press(engine, all[static_cast<std::size_t>(current)]);
    for (const Target& t : all)
      if (t.button != nullptr &&
          std::find(t.button->keys.begin(), t.button->keys.end(), "Return") != t.button->keys.end())
        return press(engine, t);
    // A dialog's first button is its main one; the overlay's answers (the
    // consent form's) are never chosen for the player.
    if (in_dialog && all.front().button != nullptr) return press(engine, all.front());
    return;
  }
  for (const Target& t : all)
    if (t.button != nullptr &&
        std::any_of(t.button->keys.begin(), t.button->keys.end(), [&](const std::string& k) { return went_down(k); }))
      return press(engine, t);
}

void KeyboardFocus::scene_unloading(Engine&, Scene&) {
  focus_ = nullptr;
  overlay_focus_.clear();
}

}  // namespace engine

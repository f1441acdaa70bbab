#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

#include "engine/render/overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {
std::string key_id(std::string_view name) {
  std::string id(name);
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

bool holds(const std::vector<std::string>& keys, const std::string& id) {
  return std::find(keys.begin(), keys.end(), id) != keys.end();
}
}  // namespace

Input& Input::of(Engine& engine) {
  if (auto* input = engine.module<Input>()) return *input;
  auto input = std::make_unique<Input>(engine);
  Input& ref = *input;
  engine.add_module(std::move(input));
  return ref;
}

bool Input::key_down(std::string_view name) const { return holds(keys_down_, key_id(name)); }

bool Input::key_pressed(std::string_view name) const { return holds(pressed_this_frame_, key_id(name)); }

std::vector<std::string> Input::key_presses_after(std::uint64_t seen) const {
  std::vector<std::string> out;
  for (const KeyPress& p : key_presses_)
    if (p.serial > seen) out.push_back(p.key);
  return out;
}

std::optional<Input::HeldPointer> Input::pointer_on(const UiElement& control) const {
  // One still down first: a finger lifted this frame holds it no longer.
  const Touch* found = nullptr;
  for (const Touch& t : touches_)
    if (t.held == &control && (found == nullptr || (found->lifted && !t.lifted))) found = &t;
  if (found == nullptr) return std::nullopt;
  return HeldPointer{found->id, found->position, found->previous, found->lifted};
}

bool Input::holding(const Component& button) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [&](const Touch& t) { return !t.lifted && t.pressed == &button; });
}

float Input::axis(std::string_view name) const {
  const auto id = key_id(name);
  for (const auto& [axis, value] : axes_)
    if (axis == id) return value;
  return 0.0f;
}

void Input::set_axis(std::string_view name, float value) {
  const auto id = key_id(name);
  for (auto& [axis, v] : axes_)
    if (axis == id) {
      v = value;
      return;
    }
  axes_.push_back({id, value});
}

void Input::set_key(std::string_view name, bool down) {
  const auto id = key_id(name);
  if (!down) {
    std::erase(keys_down_, id);
    return;
  }
  if (holds(keys_down_, id)) return;
  keys_down_.push_back(id);
  // A key typed into a text input is spent there, but for Tab (which moves
  // on) and Return on an empty input (which goes on to the screen's main
  // button as well as ending the edit).
  bool spent = false;
  if (TextInput* typing = focused_) {
    spent = id != "tab";
    if (id == "backspace") erase_last_character();
    if (id == "return" || id == "keypad enter") {
      spent = !typing->text().empty();
      end_edit();
    }
  }
  if (spent) return;
  if (!holds(pressed_this_frame_, id)) pressed_this_frame_.push_back(id);
  // A reader looks every frame; a frame holds far fewer presses than this.
  constexpr std::size_t kRecentPresses = 64;
  if (key_presses_.size() >= kRecentPresses) key_presses_.erase(key_presses_.begin());
  key_presses_.push_back({++key_press_serial_, id});
}

// Only a pointer that is down now: one that went up this frame is kept for
// the controls' look, not for more events.
Input::Touch* Input::touch(long long id) {
  for (auto& t : touches_)
    if (t.id == id && !t.lifted) return &t;
  return nullptr;
}

std::size_t Input::live_pointers() const {
  return static_cast<std::size_t>(
      std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.lifted; }));
}

void Input::pointer_pressed(Vec2 p, long long id) {
  if (touch(id) != nullptr) pointer_released(p, id);
  if (live_pointers() >= kMaxPointers) return;  // an eleventh finger: its moves and its lift find nothing
  Touch t{id, p, p};
  if (id == 0 || live_pointers() == 0) pointer_ = p;
  if (auto* overlay = engine_->module<Overlay>(); overlay != nullptr && overlay->offer_press(p)) {
    t.to_overlay = true;
  } else {
    UiElement* target = press_target(*engine_, p);
    auto* input = dynamic_cast<TextInput*>(target);
    focus(input);
    if (dynamic_cast<Button*>(target) != nullptr) t.pressed = target;
    if (target != nullptr && target->follows_pointer()) t.held = target;
  }
  touches_.push_back(t);
}

void Input::pointer_moved(Vec2 p, long long id) {
  Touch* t = touch(id);
  if (id == 0 || (t != nullptr && t == main_touch())) pointer_ = p;
  if (t != nullptr) t->position = p;
}

void Input::pointer_released(Vec2 p, long long id) {
  Touch* found = touch(id);
  if (found == nullptr) return;
  pointer_moved(p, id);
  found->lifted = true;
  const Touch t = *found;
  if (t.to_overlay) {
    if (auto* overlay = engine_->module<Overlay>()) overlay->offer_release(p);
    return;
  }
  // A press counts only when it ends on the button it began on.
  if (t.pressed == nullptr) return;
  if (auto* button = dynamic_cast<Button*>(press_target(*engine_, p)); button != nullptr && button == t.pressed)
    button->press();
}

void Input::type_text(std::string_view text) {
  if (focused_ != nullptr) focused_->append(text);
}

void Input::erase_last_character() {
  if (focused_ != nullptr) focused_->erase_last_character();
}

void Input::end_edit() { focus(nullptr); }

void Input::focus(TextInput* input) {
  if (focused_ == input) return;
  TextInput* old = std::exchange(focused_, input);
  if (input != nullptr) input->focused_ = true;
  if (old != nullptr) {
    old->focused_ = false;
    old->end_edit();
  }
}

void Input::forget(TextInput& input) {
  input.focused_ = false;
  if (focused_ == &input) focused_ = nullptr;
}

Input::Touch* Input::main_touch() {
  for (auto& t : touches_)
    if (!t.lifted) return &t;
  return nullptr;
}

void Input::release_all() {
  keys_down_.clear();
  pressed_this_frame_.clear();
  axes_.clear();
  for (const Touch& t : touches_)
    if (t.to_overlay && !t.lifted)
      if (auto* overlay = engine_->module<Overlay>()) overlay->offer_release({-1.0f, -1.0f});
  touches_.clear();
}

void Input::app_pause(Engine&, bool to_background) {
  // Keys pressed in the background (to close a full-screen ad) were spent there.
  if (to_background)
    release_all();
  else
    pressed_this_frame_.clear();
}

void Input::late_update(Engine&) {
  pressed_this_frame_.clear();
  std::erase_if(touches_, [](const Touch& t) { return t.lifted; });
  for (Touch& t : touches_) t.previous = t.position;
}

void Input::scene_unloading(Engine&, Scene&) {
  // Widgets of the old scene go; presses begun on them end with nothing.
  for (auto& t : touches_) {
    t.pressed = nullptr;
    t.held = nullptr;
  }
  if (focused_ != nullptr) {
    focused_->focused_ = false;
    focused_ = nullptr;
  }
}

}  // namespace engine

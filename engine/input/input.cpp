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

bool Input::key_pressed(std::string_view name) const {
  const auto id = key_id(name);
  return holds(keys_down_, id) && !holds(keys_down_last_frame_, id);
}

bool Input::pressing_in(const ScreenRect& rect) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [&](const Touch& t) { return !t.to_overlay && rect.contains(t.position); });
}

bool Input::holding(const Component& button) const {
  return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.pressed == &button; });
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
  if (down && !holds(keys_down_, id)) keys_down_.push_back(id);
  if (!down) std::erase(keys_down_, id);
}

Input::Touch* Input::touch(long long id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::pointer_pressed(Vec2 p, long long id) {
  if (touch(id) != nullptr) pointer_released(p, id);
  Touch t{id, p};
  if (id == 0 || touches_.empty()) pointer_ = p;
  if (auto* overlay = engine_->module<Overlay>(); overlay != nullptr && overlay->offer_press(p)) {
    t.to_overlay = true;
  } else {
    UiElement* target = press_target(*engine_, p);
    auto* input = dynamic_cast<TextInput*>(target);
    focus(input);
    if (dynamic_cast<Button*>(target) != nullptr) t.pressed = target;
  }
  touches_.push_back(t);
}

void Input::pointer_moved(Vec2 p, long long id) {
  if (id == 0 || touches_.empty() || (!touches_.empty() && touches_.front().id == id)) pointer_ = p;
  if (Touch* t = touch(id)) t->position = p;
}

void Input::pointer_released(Vec2 p, long long id) {
  pointer_moved(p, id);
  const auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) return;
  const Touch t = *it;
  touches_.erase(it);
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

void Input::release_all() {
  keys_down_.clear();
  axes_.clear();
  for (const Touch& t : touches_)
    if (t.to_overlay)
      if (auto* overlay = engine_->module<Overlay>()) overlay->offer_release({-1.0f, -1.0f});
  touches_.clear();
}

void Input::app_pause(Engine&, bool to_background) {
  if (to_background) release_all();
}

void Input::late_update(Engine&) { keys_down_last_frame_ = keys_down_; }

void Input::scene_unloading(Engine&, Scene&) {
  // Widgets of the old scene go; presses begun on them end with nothing.
  for (auto& t : touches_) t.pressed = nullptr;
  if (focused_ != nullptr) {
    focused_->focused_ = false;
    focused_ = nullptr;
  }
}

}  // namespace engine

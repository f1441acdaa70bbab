#pragma once
// Input: the keyboard and the pointer (mouse or touch) as the game sees them,
// fed by the window's events, by scripted input files and by tests.
//
// Keys go by their SDL key names, compared without regard to case: "Up",
// "Down", "Left", "Right", "Space", "Return", "Escape", "A", "Left Shift".
// Pointer positions are window pixels, top-left origin.
//
// A press goes first to the overlay (engine/render/overlay.h), then to the
// UI: the topmost usable button under the pointer is pressed when the pointer
// goes up over the same button; a text input under it takes focus; an
// on-screen control that follows pointers (UiElement::follows_pointer: a
// pedal, the steering wheel) holds that pointer, by its id, wherever it moves,
// until it goes up. Any number of pointers work at once, each on its own
// control, up to kMaxPointers; more, and ids never seen going down, are
// ignored. A pointer or key that goes down and up within one frame still
// counts for that frame.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"
#include "engine/ui/ui_element.h"

namespace engine {

class TextInput;

class Input : public EngineModule {
 public:
  // The engine's input, added to the engine on first use.
  static Input& of(Engine& engine);
  explicit Input(Engine& engine) : engine_(&engine) {}

  // --- Reading ----------------------------------------------------------------
  bool key_down(std::string_view name) const;
  // The key went down during this frame (it may be up again already).
  bool key_pressed(std::string_view name) const;
  // Every key down now, by name in lower case.
  const std::vector<std::string>& keys_down() const { return keys_down_; }

  // An analogue input by name (a gamepad's "LeftX" -1..1, "LeftTrigger" and
  // "RightTrigger" 0..1); 0 when nothing set it.
  float axis(std::string_view name) const;

  // Key presses in order, each with a serial number one above the last: for
  // readers that look once a frame at a time of their own (the keyboard
  // focus), so a key down and up within a frame is still seen once.
  struct KeyPress {
    std::uint64_t serial;
    std::string key;  // lower case
  };
  // The presses after `seen` (the recent ones only: a reader looks every frame).
  std::vector<std::string> key_presses_after(std::uint64_t seen) const;
  std::uint64_t last_key_press() const { return key_press_serial_; }

  // The main pointer (the mouse, or the first finger down).
  Vec2 pointer_position() const { return pointer_; }
  bool pointer_down() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.lifted; });
  }

  // The pointer that went down on this control (the first still down, when
  // several did), or nullopt when none holds it. A pointer that went down and
  // up within this frame holds it for the frame.
  struct HeldPointer {
    long long id;
    Vec2 position;
    Vec2 previous;  // at the end of the last frame, or where it went down since
    bool lifted;    // it went up this frame (its last movement still counts)
  };
  std::optional<HeldPointer> pointer_on(const UiElement& control) const;

  // A press that began on this button is still held (drawn pressed).
  bool holding(const Component& button) const;

  // At most this many pointers are down at once (ten fingers).
  static constexpr std::size_t kMaxPointers = 10;

  // The text input that has focus, or nullptr.
  TextInput* focused() const { return focused_; }

  // --- Feeding: window events, scripts, tests ----------------------------------
  // A key down or up. While a text input has focus, a key going down edits
  // it (Backspace erases, Return ends the edit) and counts as no press, but
  // for Tab, and Return on an empty input.
  void set_key(std::string_view name, bool down);
  void set_axis(std::string_view name, float value);
  // Pointer id 0 is the mouse; touch fingers use their own ids.
  void pointer_pressed(Vec2 p, long long id = 0);
  void pointer_moved(Vec2 p, long long id = 0);
  void pointer_released(Vec2 p, long long id = 0);
  // Typed text for the focused input (UTF-8).
  void type_text(std::string_view text);
  // What Backspace and Return do while an input has focus.
  void erase_last_character();
  void end_edit();
  // Focus goes to this input (nullptr: none; the old one ends its edit).
  void focus(TextInput* input);
  // An input going away: drops its focus without ending the edit.
  void forget(TextInput& input);
  // Every key and pointer let go at once, pressing nothing (the app went to
  // the background: its key-up and finger-up events never come).
  void release_all();

  // EngineModule
  void late_update(Engine& engine) override;
  void app_pause(Engine& engine, bool to_background) override;
  void scene_unloading(Engine& engine, Scene& scene) override;

 private:
  struct Touch {
    long long id;
    Vec2 position;
    Vec2 previous;  // position at the end of the last frame
    bool to_overlay = false;
    const Component* pressed = nullptr;  // the button the press began on (compared, never used)
    const UiElement* held = nullptr;     // the control that follows it (compared, never used)
    bool lifted = false;                 // went up this frame; dropped at the frame's end
  };
  Touch* touch(long long id);
  std::size_t live_pointers() const;
  Touch* main_touch();
  Engine* engine_ = nullptr;
  std::vector<std::string> keys_down_;
  std::vector<std::string> pressed_this_frame_;
  std::vector<KeyPress> key_presses_;
  std::uint64_t key_press_serial_ = 0;
  std::vector<std::pair<std::string, float>> axes_;
  std::vector<Touch> touches_;
  Vec2 pointer_;
  TextInput* focused_ = nullptr;
};

}  // namespace engine

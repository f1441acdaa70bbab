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
// goes up over the same button; a text input under it takes focus.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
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
  // The key is down now and was up at the end of the previous frame.
  bool key_pressed(std::string_view name) const;
  // Every key down now, by name in lower case.
  const std::vector<std::string>& keys_down() const { return keys_down_; }

  // An analogue input by name (a gamepad's "LeftX" -1..1, "LeftTrigger" and
  // "RightTrigger" 0..1); 0 when nothing set it.
  float axis(std::string_view name) const;

  // The main pointer (the mouse, or the first finger down).
  Vec2 pointer_position() const { return pointer_; }
  bool pointer_down() const { return !touches_.empty(); }
  // Some pointer is down inside rect now (several fingers count). For
  // on-screen controls held down: pedals, steering.
  bool pressing_in(const ScreenRect& rect) const;

  // A press that began on this button is still held (drawn pressed).
  bool holding(const Component& button) const;

  // The text input that has focus, or nullptr.
  TextInput* focused() const { return focused_; }

  // --- Feeding: window events, scripts, tests ----------------------------------
  void set_key(std::string_view name, bool down);
  void set_axis(std::string_view name, float value);
  // Pointer id 0 is the mouse; touch fingers use their own ids.
  void pointer_pressed(Vec2 p, long long id = 0);
  void pointer_moved(Vec2 p, long long id = 0);
  void pointer_released(Vec2 p, long long id = 0);
  // Typed text for the focused input (UTF-8).
  void type_text(std::string_view text);
  // Backspace and Return keys while an input has focus.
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
    bool to_overlay = false;
    const Component* pressed = nullptr;  // the button the press began on (compared, never used)
  };
  Touch* touch(long long id);
  Engine* engine_ = nullptr;
  std::vector<std::string> keys_down_;
  std::vector<std::string> keys_down_last_frame_;
  std::vector<std::pair<std::string, float>> axes_;
  std::vector<Touch> touches_;
  Vec2 pointer_;
  TextInput* focused_ = nullptr;
};

}  // namespace engine

#pragma once
// Keys (and a gamepad's buttons, which the window hands in as keys) on every
// screen. What they reach is what a pointer could reach: the controls of the
// overlay in front (the consent form, a full-screen ad) when it offers any;
// else the usable buttons of the topmost dialog (a panel or picture that
// blocks presses); else every usable button shown.
//
//   Tab, Shift+Tab      move the focus to the next or previous of them (a
//                       text input among them takes the typing, and Tab
//                       moves on from it);
//   arrow keys          the same, in a dialog or the overlay only (out of
//                       them the arrows drive);
//   Return              presses the focused one, else the one whose "keys"
//                       name Return, else a dialog's first button (never an
//                       overlay's: the consent form's answer is the player's);
//   any other key       presses the one whose "keys" name it (Escape for
//                       back or pause, P for pause).
//
// The focused button is drawn with a ring; a pointer press clears the focus.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"

namespace engine {

class Button;
class Input;
class TextInput;

class KeyboardFocus : public EngineModule {
 public:
  // The engine's keyboard focus, added on first use.
  static KeyboardFocus& of(Engine& engine);

  // The button with the focus, or nullptr (none, or the overlay's control).
  const Button* focused() const;

  void begin_frame(Engine& engine) override;
  void scene_unloading(Engine& engine, Scene& scene) override;

 private:
  struct Target {
    Button* button = nullptr;    // nullptr: a text input or an overlay control
    TextInput* field = nullptr;  // a text input: the focus types into it
    std::string overlay_name;
    Vec2 centre;
  };
  std::vector<Target> targets(Engine& engine, bool& in_dialog) const;
  void press(Engine& engine, const Target& target);

  // Keys that went down since the last look (Input's key press serials): a
  // key counts once, whichever module fed it this frame.
  bool went_down(std::string_view key) const;
  std::vector<std::string> presses_;
  std::uint64_t seen_ = 0;
  const Button* focus_ = nullptr;
  std::string overlay_focus_;
};

}  // namespace engine

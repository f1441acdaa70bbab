#pragma once
// Gamepads through SDL's game controller API, as the game sees them: the
// left stick and the triggers as input axes ("LeftX", "LeftTrigger",
// "RightTrigger", -1..1 and 0..1), the buttons as keys, so every screen
// answers them as it answers the keyboard:
//
//   A -> Return   B -> Escape   Start -> Escape   D-pad -> Up, Down, Left, Right
//
// The window hands its SDL events here; pads come and go while the game runs.

#include <memory>
#include <string_view>

union SDL_Event;

namespace engine {

class Input;

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // True when the event was a gamepad's (and went to input).
  bool handle(const SDL_Event& event, Input& input);

  // The key a pad's button stands for ("" for none), by SDL's button number.
  static std::string_view key_of_button(int button);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

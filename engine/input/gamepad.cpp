/*
 * Turns SDL controller events into axis values and key presses on Input. Pads are opened and
 * closed as their device events arrive, and the open handles are kept until then or until
 * destruction. Axes and keys carry no pad id, so all pads drive the same ones.
 */
#include "engine/input/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/input/input.h"

namespace engine {

namespace {

// Below this share of a stick's travel it rests at the centre.
constexpr float kDeadZone = 0.15f;

float stick(Sint16 raw) {
  // The raw range reaches -32768, which divides to just below -1, hence the clamp.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kDeadZone) return 0.0f;
  // Rescales what lies beyond the dead zone to the full range, so the value grows from 0 instead
  // of jumping to 0.15: 0.575 gives 0.5, and 1 stays 1.
  return (v - std::copysign(kDeadZone, v)) / (1.0f - kDeadZone);
}

}  // namespace

struct Gamepads::Impl {
  bool started = false;
  std::map<SDL_JoystickID, SDL_GameController*> open;
};

Gamepads::Gamepads() : impl_(std::make_unique<Impl>()) {
  // No pad support on the machine is no pad: the keyboard still plays.
  impl_->started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
  // Pads are closed while the subsystem still runs, and it is quit only if its start succeeded.
  for (auto& [id, pad] : impl_->open) SDL_GameControllerClose(pad);
  if (impl_->started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string_view Gamepads::key_of_button(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "Return";
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      return "Escape";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "Right";
    default:
      return "";
  }
}

bool Gamepads::handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, but on removal it is an instance id, so the pad is
      // stored under its instance id for the removal to find it.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        impl_->open[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A pad that could not be opened is not in the map; the axes are set to rest all the same.
      if (auto it = impl_->open.find(e.cdevice.which); it != impl_->open.end()) {
        SDL_GameControllerClose(it->second);
        impl_->open.erase(it);
      }
      // A pad pulled out lets go of what it held.
      input.set_axis("LeftX", 0.0f);
      input.set_axis("LeftTrigger", 0.0f);
      input.set_axis("RightTrigger", 0.0f);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input.set_axis("LeftX", stick(e.caxis.value));
      // Triggers pass through the same dead zone as the stick, and the max keeps them in 0..1.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        input.set_axis("LeftTrigger", std::max(0.0f, stick(e.caxis.value)));
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        input.set_axis("RightTrigger", std::max(0.0f, stick(e.caxis.value)));
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button without a key changes nothing in input, yet the event still counts as handled.
      if (const auto key = key_of_button(e.cbutton.button); !key.empty())
        input.set_key(key, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace engine

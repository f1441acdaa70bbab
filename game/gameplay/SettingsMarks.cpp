/*
 * Reads the settings in force each time the component is enabled and selects the matching button
 * of each pair. The state is not watched in between, so a change made elsewhere shows at the next
 * enabling.
 */
#include "game/gameplay/SettingsMarks.h"

#include "engine/audio/audio_player.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "game/frontend/Garage.h"
#include "game/gameplay/GameManager.h"
#include "sdk/vehicle/driving_camera.h"
#include "sdk/vehicle/mobile_control_mode.h"

namespace game {

namespace {

// Only the chosen button is touched here; if it is absent the row is left as it was.
void mark(const engine::Ref<engine::Button>& yes, const engine::Ref<engine::Button>& no, bool first) {
  engine::Button* chosen = (first ? yes : no).raw();
  if (chosen != nullptr) chosen->select();
}

}  // namespace

void SettingsMarks::on_enable() {
  mark(steering, touch, sdk::vehicle::mobile_control_mode() == sdk::vehicle::MobileControlMode::SteeringWheel);
  // Any volume above zero counts as on, so 0.2 marks soundOn.
  mark(soundOn, soundOff, engine::master_volume() > 0.0f);
  // The mirror list is indexed by the garage's selection, so its order must match the vehicles
  // there.
  const engine::Object* mirror =
      game.raw() != nullptr ? game->mirror.raw(static_cast<std::size_t>(Garage::_index)) : nullptr;
  // Reads the mirror's own switch, whatever its parents' state; no mirror marks it off.
  mark(mirrorOn, mirrorOff, mirror != nullptr && mirror->active_self());
  mark(cameraTop, cameraChase, sdk::vehicle::camera_mode() == sdk::vehicle::CameraMode::TopDown);
}

void SettingsMarks::describe(engine::TypeRegistry& types) {
  types.add<SettingsMarks>("SettingsMarks")
      .field("game", &SettingsMarks::game)
      .field("steering", &SettingsMarks::steering)
      .field("touch", &SettingsMarks::touch)
      .field("soundOn", &SettingsMarks::soundOn)
      .field("soundOff", &SettingsMarks::soundOff)
      .field("mirrorOn", &SettingsMarks::mirrorOn)
      .field("mirrorOff", &SettingsMarks::mirrorOff)
      .field("cameraTop", &SettingsMarks::cameraTop)
      .field("cameraChase", &SettingsMarks::cameraChase);
}

}  // namespace game

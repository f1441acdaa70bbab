/*
 * The chosen view lives in two places, the settings store and the camera's current mode. Start
 * copies the stored choice to the camera, and the two operations write both, so the view changes
 * at once and the next start agrees with it.
 */
#include "game/gameplay/CameraChoice.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/SavedKeys.h"
#include "sdk/vehicle/driving_camera.h"

namespace game {

void CameraChoice::on_start() {
  // Only a stored 1 selects the chase view; any other number gives top-down.
  sdk::vehicle::set_camera_mode(engine().settings().get_int(keys::MyCamera) == 1 ? sdk::vehicle::CameraMode::Chase
                                                                                 : sdk::vehicle::CameraMode::TopDown);
}

void CameraChoice::TopDown() {
  engine().settings().set_int(keys::MyCamera, 0);
  sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::TopDown);
}

void CameraChoice::Chase() {
  engine().settings().set_int(keys::MyCamera, 1);
  sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::Chase);
}

void CameraChoice::describe(engine::TypeRegistry& types) {
  types.add<CameraChoice>("CameraChoice")
      .operation("TopDown", &CameraChoice::TopDown)
      .operation("Chase", &CameraChoice::Chase);
}

}  // namespace game

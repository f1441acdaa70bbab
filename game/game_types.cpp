/*
 * Passes one registry through the static describe of each component type in turn. The list holds
 * no state and knows nothing of names, fields or operations, which stay with the types: MainMenu's
 * describe, for one, adds its name, its fields and its button operations. A new component type
 * needs its header included above and its own call in the list.
 */
#include "game/game_types.h"

#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/CrashlyticsInit.h"
#include "game/ads/UmpManager.h"
#include "game/ads/adscontroller.h"
#include "game/foundation/AutoTypeText.h"
#include "game/foundation/Loading.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/SplashScreen.h"
#include "game/frontend/User_Profile.h"
#include "game/gameplay/AutoPause.h"
#include "game/gameplay/BusLooks.h"
#include "game/gameplay/CameraChoice.h"
#include "game/gameplay/CanopyFade.h"
#include "game/gameplay/CoinBalance.h"
#include "game/gameplay/CoinChime.h"
#include "game/gameplay/CoinFlight.h"
#include "game/gameplay/DoorSign.h"
#include "game/gameplay/DriveLog.h"
#include "game/gameplay/EnteredVolumes.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Guidance.h"
#include "game/gameplay/HidesWhileShown.h"
#include "game/gameplay/HitHearts.h"
#include "game/gameplay/HitSignal.h"
#include "game/gameplay/HitSparks.h"
#include "game/gameplay/KnockedHazard.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/OutcomeJingle.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/RoadMap.h"
#include "game/gameplay/SettingsMarks.h"
#include "game/gameplay/Verges.h"
#include "game/gameplay/WalkCycle.h"
#include "game/gameplay/WheelDust.h"

namespace game {

// One line per game component type.
void register_game_types(engine::TypeRegistry& types) {
  Loading::describe(types);
  AutoTypeText::describe(types);
  // SplashScreen adds a bare name without fields or operations, since its work begins in on_start.
  SplashScreen::describe(types);
  User_Profile::describe(types);
  MainMenu::describe(types);
  Garage::describe(types);
  LevelSelection::describe(types);
  AdsManager::describe(types);
  adscontroller::describe(types);
  UmpManager::describe(types);
  CrashlyticsInit::describe(types);
  GameManager::describe(types);
  Player::describe(types);
  HitHearts::describe(types);
  HitSignal::describe(types);
  HitSparks::describe(types);
  DoorSign::describe(types);
  BusLooks::describe(types);
  WalkCycle::describe(types);
  // CoinBalance, CoinChime and CoinFlight do not refer to one another. Each reads the saved
  // balance for itself, so a scene can use one without the others.
  CoinBalance::describe(types);
  // The fields are registered as "game" and "controls", the same names that the scene entry of an
  // AutoPause uses.
  AutoPause::describe(types);
  CoinChime::describe(types);
  OutcomeJingle::describe(types);
  DriveLog::describe(types);
  SettingsMarks::describe(types);
  CameraChoice::describe(types);
  RoadMap::describe(types);
  Guidance::describe(types);
  EnteredVolumes::describe(types);
  HidesWhileShown::describe(types);
  // Some types give limits with their fields, such as 0 to 1 for faded here and 0 to 60 for
  // wheelTurn in BusLooks; such limits are changed in the type's describe, not in this list.
  CanopyFade::describe(types);
  KnockedHazard::describe(types);
  Minimap::describe(types);
  WheelDust::describe(types);
  CoinFlight::describe(types);
  Verges::describe(types);
}

}  // namespace game

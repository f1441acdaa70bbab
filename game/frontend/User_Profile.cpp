/*
 * Flags and avatars work as radio groups: the markers of the whole list go off, then the chosen
 * one goes on. Picking an avatar only remembers its index; saveAvatar later stores that index and
 * shows the matching picture, so the pick has to come first. Next starts the timed way out to the
 * main menu, while showinterstitial runs a shorter ad wait and stays in the scene.
 */
#include "game/frontend/User_Profile.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/picture.h"
#include "engine/ui/text_input.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/ListEntries.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"

namespace game {

void User_Profile::on_start() {
  AdsManager& ads = AdsManager::current();
  ads.banner_operation("showAdMobBannerTopLeft");
  ads.banner_operation("showAdMobBannerTopRight");
}

void User_Profile::selectFlag(int flagNo) {
  // The index is checked before a marker changes, so a number outside the list leaves the present
  // selection showing.
  if (!index_in_list(*this, "selectFlag", "flags", flagNo, flags.size())) return;
  for (int i = 0; i < flags.size(); ++i) marker_of(flags[i]).set_active(false);
  marker_of(flags[flagNo]).set_active(true);
}

void User_Profile::selectAvatar(int avtarSelection) {
  if (!index_in_list(*this, "selectAvatar", "AvtarSelection", avtarSelection, AvtarSelection.size())) return;
  for (int i = 0; i < AvtarSelection.size(); ++i) marker_of(AvtarSelection[i]).set_active(false);
  avatarNum = avtarSelection;
  marker_of(AvtarSelection[avtarSelection]).set_active(true);
}

void User_Profile::saveAvatar() {
  // The remembered index is checked again, now against the pictures, because that list is separate
  // from the buttons: with six buttons and five pictures, index 5 can be selected but is neither
  // stored nor shown here. Without a pick, avatarNum keeps its starting value, 0 unless the scene
  // sets the field.
  if (!index_in_list(*this, "saveAvatar", "avatorSprites", avatarNum, static_cast<int>(avatorSprites.size()))) return;
  engine().settings().set_int(keys::avatar, avatarNum);
  avatorImage->image = avatorSprites[static_cast<std::size_t>(avatarNum)];
}

// Stored exactly as typed; the field's own length limit is the only limit.
void User_Profile::saveName(engine::TextInput& nameField) {
  engine().settings().set_string(keys::playername, nameField.text());
}

void User_Profile::Next() {
  loadingPanel->set_active(true);
  start_sequence(load());
}

// Counted from the start of the sequence, the ad panel appears at 2 s, the interstitial is asked
// for at 4 s and the ad panel goes at once, and the main menu loads at 6 s. The loading panel from
// Next stays up throughout.
engine::Sequence User_Profile::load() {
  co_await engine::wait_seconds(2.0);
  adsloadingpanel->set_active(true);
  co_await engine::wait_seconds(2.0);
  AdsManager::current().showAdmobInterstitial();
  adsloadingpanel->set_active(false);
  co_await engine::wait_seconds(2.0);
  engine().load_scene(scenes::MainMenu);
}

void User_Profile::showinterstitial() {
  adsloadingpanel->set_active(true);
  start_sequence(adloadingdelay());
}

engine::Sequence User_Profile::adloadingdelay() {
  co_await engine::wait_seconds(2.0);
  AdsManager::current().showAdmobInterstitial();
  // This very short wait hands control back to the engine, so the panel is hidden on a later
  // resume and not in the same step as the ad request.
  co_await engine::wait_seconds(0.001);
  adsloadingpanel->set_active(false);
}

void User_Profile::describe(engine::TypeRegistry& types) {
  types.add<User_Profile>("User_Profile")
      .field("flags", &User_Profile::flags)
      .field("AvtarSelection", &User_Profile::AvtarSelection)
      .field("avatarNum", &User_Profile::avatarNum)
      .field("loadingPanel", &User_Profile::loadingPanel)
      .field("adsloadingpanel", &User_Profile::adsloadingpanel)
      .field("avatorImage", &User_Profile::avatorImage)
      .field("avatorSprites", std::function<void(User_Profile&, const engine::FieldReader&)>(
                                  [](User_Profile& p, const engine::FieldReader& r) {
                                    // The picture list is filled by its own reading function,
                                    // where the other fields are bound by a plain member pointer.
                                    p.avatorSprites = engine::read_picture_files(r);
                                  }))
      .operation("selectFlag", &User_Profile::selectFlag)
      .operation("selectAvatar", &User_Profile::selectAvatar)
      .operation("saveAvatar", &User_Profile::saveAvatar)
      .operation("saveName", &User_Profile::saveName)
      .operation("Next", &User_Profile::Next)
      .operation("showinterstitial", &User_Profile::showinterstitial);
}

}  // namespace game

#pragma once
// The profile screen of the first run: the player types a name, picks a flag
// and an avatar, and goes on to the main menu through a loading overlay and
// an interstitial ad. Only the name and the avatar are kept.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Picture;
class TextInput;
class TypeRegistry;
}  // namespace engine

namespace game {

class User_Profile : public engine::Component {
 public:
  // Scene content, in this order.
  engine::RefList<engine::Object> flags;           // first child of each: its selection marker
  engine::RefList<engine::Object> AvtarSelection;  // first child of each: its selection marker
  int avatarNum = 0;
  engine::Ref<engine::Object> loadingPanel;
  engine::Ref<engine::Object> adsloadingpanel;
  engine::Ref<engine::Picture> avatorImage;
  std::vector<std::string> avatorSprites;  // picture files, indexed like AvtarSelection

  void on_start() override;

  void selectFlag(int flagNo);
  void selectAvatar(int avtarSelection);
  void saveAvatar();
  void saveName(engine::TextInput& nameField);
  void Next();
  void showinterstitial();

  engine::Sequence load();
  engine::Sequence adloadingdelay();

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game

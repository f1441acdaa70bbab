#pragma once
// The main menu: the hub of every run. Shows the coins, applies the stored
// sound switch, leads to the garage, links out to the maker's pages and asks
// before quitting.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class TypeRegistry;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component {
 public:
  // Scene content, in this order.
  engine::RefList<engine::Object> panel;  // [0] the main panel, [1] the exit panel
  engine::Ref<engine::Label> cash;
  engine::Ref<engine::Object> InetrnetText;
  engine::Ref<engine::Object> Garageloading;
  engine::Ref<engine::Object> adsloading;

  void on_start() override;
  void on_update() override;

  void play1();
  void more();
  void ppolicy();
  void rateus();
  void exityes();
  void Yes();
  void exitback();
  void musicoff();
  void musicon();

  engine::Sequence GarageLoading();

  static void describe(engine::TypeRegistry& types);

 private:
  // Opens the address kept under links.<key> in the app's settings file.
  void open_link(std::string_view operation, std::string_view key);
};

}  // namespace game

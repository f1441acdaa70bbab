#pragma once
// The garage: the player steps through the buses, buys them with coins and
// picks an owned one to drive. It owns the selected vehicle index,
// process-wide, 0 at start and never stored; reset to 0 each time the garage
// opens, stepped by its arrows, read by the gameplay scene.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class TypeRegistry;
}  // namespace engine

namespace game {

class Garage : public engine::Component {
 public:
  // Scene content, in this order.
  engine::RefList<engine::Object> Panel;    // [0] not enough coins, [1] purchase done
  engine::RefList<engine::Object> Vehicle;  // one display vehicle per bus
  std::vector<int> VehiclePrice;            // coins, indexed like Vehicle
  engine::Ref<engine::Object> buyButton;
  engine::Ref<engine::Object> selectButton;
  engine::Ref<engine::Object> BtnLeft;
  engine::Ref<engine::Object> BtnRight;
  engine::Ref<engine::Object> buypanl;
  engine::Ref<engine::Object> lowpanal;
  engine::Ref<engine::Object> lockimage;
  engine::Ref<engine::Object> buybus;
  engine::Ref<engine::Label> totalCoins;
  engine::Ref<engine::Label> price;
  static inline std::int32_t _index = 0;
  engine::Ref<engine::Object> adsloading;
  engine::Ref<engine::Object> specs;
  // Shown when a purchase could not be saved (a full disk): nothing was
  // taken or given. Ok closes it with the other two.
  engine::Ref<engine::Object> notSavedPanel;

  void on_start() override;

  void Left();
  void Right();
  void Buy();
  void Ok();
  void SelectVehicle();
  void Back();
  void SetVehicle();
  void DisableAllVehicles();

  engine::Sequence adwaiting();

  static void describe(engine::TypeRegistry& types);

 private:
  bool owned() const;
  void show_coins();
};

}  // namespace game

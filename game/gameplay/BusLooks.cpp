/*
 * Each late update reads steering, brakes and doors, turns the front wheels at once and packs the
 * rest into one small number. The sprites are touched only when that number differs from the last
 * one drawn, so frames names and blink animations are not set again while nothing changes.
 */
#include "game/gameplay/BusLooks.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"
#include "game/gameplay/DoorSign.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace game {

void BusLooks::indicate(engine::RefList<engine::Sprite>& lights, bool on) {
  for (engine::Sprite* light : lights.raw_all()) {
    if (light == nullptr) continue;
    if (on)
      light->play("blink");
    else
      light->show(indicatorOff);
  }
}

void BusLooks::on_late_update() {
  const sdk::vehicle::VehicleController* driver = vehicle.raw();
  // A missing or disabled driver counts as steering 0 and not braking, so the wheels stand
  // straight. The door state is read separately and does not depend on the driver.
  const float steer = driver != nullptr && driver->active_and_enabled() ? driver->steering() : 0.0f;
  // Steering varies smoothly, so the wheels are set before the early return below: steering 0.5
  // with wheelTurn 30 gives a rotation of -15.
  for (engine::Object* wheel : frontWheels.raw_all())
    if (wheel != nullptr) wheel->local().rotation = -steer * wheelTurn;
  const bool braking = driver != nullptr && driver->active_and_enabled() && driver->braking();
  const bool open = doorSign.raw() != nullptr && doorSign.raw()->doors_open();
  // Bit 1 is braking, 2 left, 4 right and 8 open doors: braking at steering -0.5 with the doors
  // shut gives 1 + 2 = 3. Steering of exactly a third does not blink. The starting value of -1
  // matches no such state, so the first update draws everything.
  const int state =
      (braking ? 1 : 0) | (steer < -kIndicateFrom ? 2 : 0) | (steer > kIndicateFrom ? 4 : 0) | (open ? 8 : 0);
  if (state == shown_) return;
  shown_ = state;
  for (engine::Sprite* light : brakeLights.raw_all())
    if (light != nullptr) light->show(braking ? brakeOn : brakeOff);
  indicate(leftIndicators, (state & 2) != 0);
  indicate(rightIndicators, (state & 4) != 0);
  for (engine::Sprite* door : doors.raw_all())
    if (door != nullptr) door->show(open ? doorOpen : doorShut);
}

void BusLooks::describe(engine::TypeRegistry& types) {
  types.add<BusLooks>("BusLooks")
      .field("vehicle", &BusLooks::vehicle)
      .field("doorSign", &BusLooks::doorSign)
      .field("frontWheels", &BusLooks::frontWheels)
      .field("wheelTurn", &BusLooks::wheelTurn, {0.0, 60.0})
      .field("brakeLights", &BusLooks::brakeLights)
      .field("leftIndicators", &BusLooks::leftIndicators)
      .field("rightIndicators", &BusLooks::rightIndicators)
      .field("doors", &BusLooks::doors)
      .field("brakeOn", &BusLooks::brakeOn)
      .field("brakeOff", &BusLooks::brakeOff)
      .field("indicatorOff", &BusLooks::indicatorOff)
      .field("doorOpen", &BusLooks::doorOpen)
      .field("doorShut", &BusLooks::doorShut);
}

}  // namespace game

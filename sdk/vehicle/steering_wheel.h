#pragma once
// The on-screen steering wheel (steering-wheel mode): drag it round with the
// pointer; let go and it turns back to the centre. Scene fields: the picture
// fields ("image", placement, "color"), "maxAngle" (degrees of wheel turn for full lock),
// "returnSpeed" (degrees/s back to the centre), "knob" (a widget placed in
// the wheel, anchored at its centre, that the wheel moves round its rim so
// the turn shows; optional). With an "image" the wheel is drawn turned.

#include "engine/core/ref.h"
#include "sdk/vehicle/control_picture.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class SteeringWheel : public ControlPicture {
 public:
  float max_angle = 270.0f;
  float return_speed = 540.0f;
  engine::Ref<engine::UiElement> knob;

  // -1 full left .. 1 full right; 0 outside steering-wheel mode.
  float steer() const { return in_use() ? angle_ / max_angle : 0.0f; }
  // Wheel turn in degrees, clockwise on the screen: how far the pointer has
  // turned it.
  float angle() const { return angle_; }
  // The turn the wheel is drawn at: it follows the whole steering input (a
  // key held turns it too), at the wheel's own return speed, twice over.
  void show_steer(float steer);
  float drawn_angle() const { return rotation; }
  bool in_use() const override;

  void on_update() override;
  void on_late_update() override;
  void on_disable() override;

  static void describe(engine::TypeRegistry& types);

 private:
  float angle_ = 0.0f;
  bool grabbed_ = false;
};

}  // namespace sdk::vehicle

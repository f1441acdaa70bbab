#pragma once
// A roof the bus drives under (the fuel station's canopy, a toll's): its
// picture, on the same object, fades to "faded" of its own opacity while the
// centre of an active bus of "vehicles" lies under it or within "reach"
// metres of its edges, over "seconds", and comes back once the bus has left,
// so the bus reads clearly under a canopy that is solid otherwise.
//
//   {"type": "CanopyFade", "vehicles": ["Buses/CityBus", ...], "reach": 4, "faded": 0.25, "seconds": 0.3}

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
class Shape;
class TypeRegistry;
}  // namespace engine

namespace game {

class CanopyFade : public engine::Component {
 public:
  engine::RefList<engine::Object> vehicles;
  float reach = 0.0f;
  float faded = 0.25f;
  float seconds = 0.3f;

  // How opaque the picture is now, as a fraction of its own opacity.
  float opacity() const { return opacity_; }

  void on_start() override;
  void on_late_update() override;
  bool changes_over_time() const override { return true; }

  static void describe(engine::TypeRegistry& types);

 private:
  bool bus_under() const;

  engine::Shape* picture_ = nullptr;
  std::uint8_t own_alpha_ = 255;
  float opacity_ = 1.0f;
};

}  // namespace game

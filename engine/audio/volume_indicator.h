#pragma once
// Shows which way the sound is: one object while the master volume is above
// 0, another while it is silent, so a sound switch on screen always offers
// the change a press would make.
//
//   {"type": "VolumeIndicator", "whenOn": "Menu/SoundOff", "whenOff": "Menu/SoundOn"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Object;

class VolumeIndicator : public Component {
 public:
  void on_start() override { show(); }
  void on_update() override { show(); }

  static void describe(class TypeRegistry& types);

  Ref<Object> when_on;
  Ref<Object> when_off;

 private:
  void show();
};

}  // namespace engine

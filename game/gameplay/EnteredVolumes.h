#pragma once
// The trigger volumes a bus has entered in this attempt, so the guidance
// counts a goal reached exactly when its trigger fires, never by a guess at
// how near the bus is. It sits on each bus beside its mission script and
// hears the same entries.
//
//   {"type": "EnteredVolumes"}

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
class TypeRegistry;
}  // namespace engine

namespace game {

class EnteredVolumes : public engine::Component {
 public:
  bool entered(const engine::Object& volume) const;

  void on_start() override { entered_.clear(); }
  void on_trigger_enter(engine::Object& volume) override;

  static void describe(engine::TypeRegistry& types);

 private:
  // Only compared, never followed: a volume may be destroyed once entered.
  std::vector<const engine::Object*> entered_;
};

}  // namespace game

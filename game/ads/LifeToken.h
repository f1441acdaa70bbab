#pragma once
// Guards the callbacks a component hands to an SDK: a guarded callback does
// nothing once the component has ended, so a late completion never reaches
// a component that is gone.

#include <memory>
#include <utility>

namespace game {

class LifeToken {
 public:
  template <class F>
  auto guard(F callback) const {
    return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)](auto&&... args) {
      if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
    };
  }
  // The owner has ended: guarded callbacks do nothing from now on.
  void end() { alive_.reset(); }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game

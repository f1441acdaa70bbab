#pragma once
// The consent flow: 0.25 s after its scene starts it brings the player's
// consent state up to date, shows the consent form when one is required,
// and initialises the ad service when ads may be requested.

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "game/ads/LifeToken.h"
#include "sdk/consent/consent_service.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UmpManager : public engine::Component {
 public:
  void on_start() override;
  void on_destroy() override;
  void FuncStart();
  void OnConsentInfoUpdated(std::optional<sdk::consent::FormError> error);

  static void describe(engine::TypeRegistry& types);

  std::shared_ptr<sdk::consent::ConsentForm> _consentForm;

 private:
  LifeToken life_;
};

}  // namespace game

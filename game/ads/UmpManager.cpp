/*
 * Chains the consent steps, each started only when the one before it succeeded: update the consent
 * information, show the form if required, then initialise the ads. An error in either step is
 * logged and ends the chain. The callbacks are guarded by life_, which on_destroy ends.
 */
#include "game/ads/UmpManager.h"

#include "engine/core/engine_api.h"
#include "engine/core/error_log.h"
#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

// FuncStart is called by name, so it must stay registered in describe.
void UmpManager::on_start() { invoke("FuncStart", 0.25); }

void UmpManager::on_destroy() { life_.end(); }

void UmpManager::FuncStart() {
  sdk::consent::ConsentRequestParameters request;
  request.tag_for_under_age_of_consent = false;
  sdk::consent::ConsentService::of(engine()).update(
      request, life_.guard([this](std::optional<sdk::consent::FormError> error) { OnConsentInfoUpdated(error); }));
}

void UmpManager::OnConsentInfoUpdated(std::optional<sdk::consent::FormError> error) {
  if (error) {
    // Without consent information the ads stay uninitialised for this run.
    engine().errors().write(error->to_string());
    return;
  }
  sdk::consent::ConsentService::of(engine()).load_and_show_form_if_required(
      life_.guard([this](std::optional<sdk::consent::FormError> formError) {
        if (formError) {
          engine().errors().write(formError->to_string());
          return;
        }
        // A finished form alone is not enough: the service must allow ad requests, and without an
        // AdsManager instance the step is skipped.
        if (sdk::consent::ConsentService::of(engine()).can_request_ads() && AdsManager::instance != nullptr)
          AdsManager::instance->InitializeAdmob();
      }));
}

void UmpManager::describe(engine::TypeRegistry& types) {
  types.add<UmpManager>("UmpManager").operation("FuncStart", &UmpManager::FuncStart);
}

}  // namespace game

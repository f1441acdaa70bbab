// The consent flow's outcomes: an update error or a form error is logged and
// nothing else happens; a declined form does nothing; consent, or no form
// needed, initialises the ad service.

#include "game/ads/UmpManager.h"

#include <gtest/gtest.h>

#include "engine/core/error_log.h"
#include "sdk/consent/consent_service.h"
#include "tests/game/ads/ads_fixture.h"

namespace {

// Plays the consent flow from scene load to its end and counts how often the ad network is
// initialised. Each case configures the consent service, loads the scene, answers the form if the
// case has an answer, and then compares the error log, the initialisation count and the ad
// requests. The network and the consent service are both installed on the engine before the scene
// loads, so the flow meets the configured ones from its first frame.
struct Outcome {
  const char* name;
  sdk::consent::ConsentSettings consent;
  std::optional<bool> answer;  // the player's answer when the form shows
  std::vector<std::string> error_lines;
  int initialisations;
};

// The three flags are plain bools in a fixed order: form required, update fails, form fails.
// Swapping two of them still compiles but tests another outcome.
sdk::consent::ConsentSettings with(bool form_required, bool update_fails, bool form_fails) {
  sdk::consent::ConsentSettings settings;
  settings.form_required = form_required;
  settings.update_fails = update_fails;
  settings.form_fails = form_fails;
  return settings;
}

class ConsentFlow : public ::testing::TestWithParam<Outcome> {};

TEST_P(ConsentFlow, EndsAsTheConsentServiceSays) {
  auto engine = testing_support::make_test_engine();
  auto& network = sdk::ads::AdNetwork::install(*engine, ads_testing::quick_network());
  auto& consent = sdk::consent::ConsentService::install(*engine, GetParam().consent);
  engine->load_scene_file_now(testing_support::fixture_scene("consent_flow"));
  testing_support::run_until(*engine, 0.5);
  // A case without an answer also claims that no form is up at this point, whether because of an
  // error or because none is needed.
  if (GetParam().answer) {
    ASSERT_TRUE(consent.form_showing());
    // While the form waits for its answer the ads must not have started, so a later count of 1
    // comes from the answer.
    EXPECT_EQ(network.initialize_calls(), 0);
    consent.answer_form(*GetParam().answer);
  } else {
    EXPECT_FALSE(consent.form_showing());
  }
  // The time is absolute, so this gives the flow another half second after the answer.
  testing_support::run_until(*engine, 1.0);
  EXPECT_EQ(engine->errors().lines(), GetParam().error_lines);
  EXPECT_EQ(network.initialize_calls(), GetParam().initialisations);
  // Initialised or not, the first interstitial loads follow only initialisation.
  EXPECT_EQ(network.requests().empty(), GetParam().initialisations == 0);
}

INSTANTIATE_TEST_SUITE_P(
    UmpManager, ConsentFlow,
    ::testing::Values(Outcome{"UpdateErrorIsLogged",
                              with(true, true, false),
                              std::nullopt,
                              {"consent error 2: the consent information could not be updated: no network connection"},
                              0},
                      Outcome{"FormErrorIsLogged",
                              with(true, false, true),
                              std::nullopt,
                              {"consent error 7: the consent form could not be loaded"},
                              0},
                      Outcome{"DeclinedFormDoesNothing", with(true, false, false), false, {}, 0},
                      Outcome{"ConsentInitialisesTheAds", with(true, false, false), true, {}, 1},
                      Outcome{"NoFormNeededInitialisesTheAds", with(false, false, false), std::nullopt, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

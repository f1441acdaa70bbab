// A full-screen ad closed from the keyboard or a gamepad, as its close
// control's click closes it, once that control is usable.

#include "sdk/ads/ad_network_module.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

using sdk::ads::AdFormat;

// Each show() replaces the engine and takes input, events and network from the new one, so the two
// raw pointers must never be kept across a call. The ads vector shares ownership of the loaded
// ads, which would otherwise rest on the callbacks' arguments alone.
struct CoveringAd : ::testing::Test {
  // Shows a loaded ad of the format; the close control is usable 2 s after.
  void show(AdFormat format) {
    e = testing_support::make_test_engine();
    input = &engine::Input::of(*e);
    events = testing_support::record_events(*e);
    ads.clear();
    sdk::ads::AdNetworkSettings settings;
    settings.countdown = 2.0;
    network = &sdk::ads::AdNetwork::install(*e, settings);
    const auto request = network->new_request();
    switch (format) {
      case AdFormat::Interstitial:
        network->load_interstitial("unit", request, [this](auto ad, auto) {
          ad->show();
          ads.push_back(ad);
        });
        break;
      case AdFormat::Rewarded:
        network->load_rewarded("unit", request, [this](auto ad, auto) {
          ad->show([](const sdk::ads::Reward&) {});
          ads.push_back(ad);
        });
        break;
      default:
        network->load_app_open("unit", request, [this](auto ad, auto) {
          ad->show();
          ads.push_back(ad);
        });
        break;
    }
    // Load and show must both happen within this half second, yet at least 1.5 s of the 2 s
    // countdown is left, so a press straight after show() comes too early. The assertion below
    // leaves only show(), which is why the test asks HasFatalFailure() itself.
    run_for(0.5);
    ASSERT_NE(network->covering(), nullptr);
  }
  void run_for(double seconds) { testing_support::run_until(*e, e->time().unscaled_time + seconds); }
  // Down and up within one frame, as a quick tap gives it.
  void tap(const char* key) {
    // No frame runs between the two calls, so the press has to be noticed from the change and not
    // from a key still held at the next frame.
    input->set_key(key, true);
    input->set_key(key, false);
  }
  int closes() const { return events->count({{"type", "ad"}, {"what", "close"}}); }

  std::unique_ptr<engine::Engine> e;
  engine::Input* input = nullptr;
  std::shared_ptr<testing_support::Events> events;
  sdk::ads::AdNetwork* network = nullptr;
  std::vector<std::shared_ptr<sdk::ads::AdObject>> ads;
};

TEST_F(CoveringAd, EscapeReturnBackspaceAndAGamepadsBCloseItOnceItsCloseControlIsUsable) {
  struct Case {
    AdFormat format;
    const char* key;  // nullptr: the gamepad's B
  };
  const Case table[] = {{AdFormat::Interstitial, "Escape"},    {AdFormat::Interstitial, "Return"},
                        {AdFormat::Interstitial, "Backspace"}, {AdFormat::Interstitial, nullptr},
                        {AdFormat::Rewarded, "Escape"},        {AdFormat::AppOpen, "Return"}};
  engine::Gamepads pads;
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(sdk::ads::format_name(c.format)) + " " + (c.key ? c.key : "gamepad B"));
    show(c.format);
    if (HasFatalFailure()) return;
    // The recorder is new for each row, so the closes are counted from here and not carried over
    // from the row before.
    const int before = closes();
    const auto press = [&] {
      if (c.key != nullptr) return tap(c.key);
      SDL_Event ev{};
      ev.type = SDL_CONTROLLERBUTTONDOWN;
      ev.cbutton.button = SDL_CONTROLLER_BUTTON_B;
      pads.handle(ev, *input);
      ev.type = SDL_CONTROLLERBUTTONUP;
      pads.handle(ev, *input);
    };
    press();  // the countdown runs: nothing happens, now or later
    // 2.5 s outlasts what is left of the countdown. An early press that was remembered would close
    // the ad in this time and fail the count.
    run_for(2.5);
    EXPECT_EQ(closes(), before);
    ASSERT_NE(network->covering(), nullptr);

    press();
    // The number of the one frame run next. The close event must carry it, so a close put off by
    // even one frame fails.
    const long long frame = e->time().frame + 1;
    testing_support::run_frames(*e, 1);
    ASSERT_EQ(closes(), before + 1);
    EXPECT_EQ(events->where({{"type", "ad"}, {"what", "close"}}).back()["frame"], frame) << "at the key's frame";
    EXPECT_EQ(network->covering(), nullptr);
    // Once the ad is gone the engine must not stay in the background.
    run_for(0.2);
    EXPECT_FALSE(e->in_background());
  }
}

}  // namespace

// The executable driven by an input script: its exit codes and messages.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

using testing_support::run_game;
using testing_support::TempFolder;

std::filesystem::path write_script(const std::filesystem::path& dir, const std::string& text) {
  const auto file = dir / "script.txt";
  std::ofstream(file) << text;
  return file;
}

TEST(ScriptedRun, AClickThatFindsNoControlNamesItsLineAndFailsTheRunButTheRunGoesOn) {
  const TempFolder dir("script");
  const auto script = write_script(
      dir, "# menu\n0.5 click Canvas/NoSuchButton\n1 screenshot " + (dir / "a.png").string() + "\n1.5 quit\n");
  const auto run = run_game({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string(),
                             "--run-for", "5", "--events", "-"});
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find("script.txt line 2: click: no object at 'Canvas/NoSuchButton'"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
  // It quit at 1.5 s, before the splash's 6 s were up.
  EXPECT_EQ(run.events().count({{"type", "scene"}, {"name", "UserProfile"}}), 0);
}

TEST(ScriptedRun, ALineThatCannotBeReadStopsTheRunBeforeItStarts) {
  const TempFolder dir("script");
  const auto script = write_script(dir, "0.5 quit\n1 press Play\n");
  const auto run = run_game({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("script.txt line 2: unknown action 'press'"), std::string::npos) << run.err;
}

TEST(ScriptedRun, ABadScreenshotOptionIsAClearError) {
  const auto run = run_game({"--headless", "--screenshot-at", "soon.png"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("SECONDS:FILE"), std::string::npos) << run.err;
}

}  // namespace

namespace {

// The consent form is drawn by the stand-in SDK over the game, outside the
// scene: its answers have a path of their own.
TEST(ScriptedRun, TheConsentFormsAnswersAreClickedByTheirOverlayPaths) {
  const TempFolder dir("consent");
  const auto script = write_script(dir, "0.1 click overlay/Consent\n3 click overlay/DoNotConsent\n4 quit\n");
  const auto run = run_game({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string(),
                             "--run-for", "5", "--events", "-"});
  EXPECT_EQ(run.exit_code, 4) << "the first click comes before the form does";
  EXPECT_NE(run.err.find("script.txt line 1: click: the overlay in front shows no control 'Consent'"),
            std::string::npos)
      << run.err;
  const std::string stored = testing_support::read_text(dir / "data" / "consent.json");
  EXPECT_NE(stored.find("\"consent\":false"), std::string::npos) << stored;
}

}  // namespace

namespace {

// The heading in the "bus" line at `t` seconds.
double heading_at(const testing_support::Events& events, double t) {
  for (const auto& e : events.where({{"type", "bus"}}))
    if (std::abs(e["t"].get<double>() - t) < 1e-6) return e["heading"].get<double>();
  ADD_FAILURE() << "no bus line at " << t << " s";
  return 0;
}

// Finger 1 on GAS (its centre at 1195, 600); finger 2 takes the wheel's rim
// at the top (the wheel's centre at 145, 585) and drags it half a turn
// clockwise. Either finger may come first.
TEST(ScriptedRun, GasHeldByOneFingerAndTheWheelDraggedByAnotherTurnTheBusInEitherOrder) {
  for (const bool gas_first : {true, false}) {
    SCOPED_TRACE(gas_first ? "gas first" : "wheel first");
    const TempFolder dir("fingers");
    const double gas = gas_first ? 4.0 : 4.4;
    const double wheel = gas_first ? 4.2 : 4.0;
    std::string text = "3 click overlay/DoNotConsent\n" + std::to_string(gas) + " touch 1 down 1195 600\n" +
                       std::to_string(wheel) + " touch 2 down 145 490\n";
    for (int step = 1; step <= 6; ++step) {
      const double a = (-90.0 + 30.0 * step) * 3.14159265 / 180.0;
      text += std::to_string(wheel + 0.05 * step) + " touch 2 move " + std::to_string(145 + 95 * std::cos(a)) + " " +
              std::to_string(585 + 95 * std::sin(a)) + "\n";
    }
    const auto run = run_game({"--headless", "--level", "4", "--data-dir", (dir / "data").string(), "--script",
                               write_script(dir, text).string(), "--run-for", "7", "--events", "-"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto events = run.events();
    double turned = heading_at(events, 7) - heading_at(events, 4);
    turned = std::remainder(turned, 360.0);
    EXPECT_GT(std::abs(turned), 30.0) << events;
  }
}

}  // namespace

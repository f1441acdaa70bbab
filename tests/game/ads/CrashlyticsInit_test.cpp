// Crash reporting starts only when its dependencies are available; otherwise
// one error line names the status the check returned.

#include "game/ads/CrashlyticsInit.h"

#include <gtest/gtest.h>

#include "engine/core/error_log.h"
#include "sdk/crash/crash_reporting.h"
#include "tests/support/test_engine.h"

namespace {

using sdk::crash::DependencyStatus;

// Runs one scene against three dependency statuses and compares the error log and the reporting
// state afterwards. Each case sets its status before the scene loads, steps two frames, waits for
// the checks and only then reads the results. A single reporting flag serves two expectations, so
// fatal reporting and the default app must come on together or not at all.
struct Check {
  DependencyStatus status;
  std::vector<std::string> error_lines;
  bool reporting;
};

class CrashReportingStart : public ::testing::TestWithParam<Check> {};

TEST_P(CrashReportingStart, StartsOnlyWithItsDependencies) {
  auto engine = testing_support::make_test_engine();
  auto& reporting = sdk::crash::CrashReporting::of(*engine);
  reporting.set_dependency_status(GetParam().status);
  engine->load_scene_file_now(testing_support::fixture_scene("crash_start"));
  testing_support::run_frames(*engine, 2);
  // The expectations read the outcome of the check, so they come after this wait. Read too early,
  // the empty error list of the Available case would prove nothing.
  reporting.wait_for_checks();
  EXPECT_EQ(engine->errors().lines(), GetParam().error_lines);
  EXPECT_EQ(reporting.reporting_fatal(), GetParam().reporting);
  EXPECT_EQ(reporting.has_default_app(), GetParam().reporting);
}

INSTANTIATE_TEST_SUITE_P(
    CrashlyticsInit, CrashReportingStart,
    ::testing::Values(Check{DependencyStatus::UnavailableMissing,
                            {"Could not resolve all crash reporting dependencies: UnavailableMissing"},
                            false},
                      Check{DependencyStatus::UnavailableUpdateRequired,
                            {"Could not resolve all crash reporting dependencies: UnavailableUpdateRequired"},
                            false},
                      Check{DependencyStatus::Available, {}, true}),
    [](const auto& info) { return std::string(sdk::crash::status_name(info.param.status)); });

}  // namespace

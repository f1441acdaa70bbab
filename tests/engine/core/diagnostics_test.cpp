// Messages for the person running the game reach stderr and the event log in
// the same words; the game's error lines reach stderr only (the log has them).

#include "engine/core/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/error_log.h"
#include "engine/core/event_log.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

TEST(Diagnostics, AReportGoesToStderrAndToTheEventLogInTheSameWords) {
  std::ostringstream err;
  std::ostringstream log;
  engine::EventLog events;
  events.open(&log);
  engine::Diagnostics diagnostics(events, err);
  diagnostics.report("the settings file s.db was damaged");
  diagnostics.echo_error("consent update failed");
  EXPECT_EQ(err.str(), "busline: the settings file s.db was damaged\nbusline: error: consent update failed\n");
  EXPECT_EQ(log.str(),
            "{\"t\":0,\"frame\":0,\"type\":\"diagnostic\",\"message\":\"the settings file s.db was damaged\"}\n");
}

TEST(Diagnostics, ErrorLogLinesAreErrorEventsNotDiagnostics) {
  auto engine = testing_support::make_test_engine();
  std::ostringstream log;
  engine->events().open(&log);
  engine->errors().write("Banner failed to load: No fill.");
  const auto events = testing_support::Events::parse(log.str());
  EXPECT_EQ(events.count({{"type", "error"}, {"line", "Banner failed to load: No fill."}}), 1) << events;
  EXPECT_EQ(events.count({{"type", "diagnostic"}}), 0) << events;
}

}  // namespace

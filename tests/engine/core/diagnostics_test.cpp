// Messages for the person running the game reach stderr and the event log in
// the same words; the game's error lines reach stderr only (the log has them).

#include "engine/core/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/error_log.h"
#include "engine/core/event_log.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

TEST(Diagnostics, AReportGoesToStderrAndToTheEventLogInTheSameWords) {
  // Two separate streams stand in for stderr and the log file, so each destination can be compared
  // on its own.
  std::ostringstream err;
  std::ostringstream log;
  engine::EventLog events;
  events.open(&log);
  engine::Diagnostics diagnostics(events, err);
  diagnostics.report("the settings file s.db was damaged");
  // An echoed error gets an extra "error: " prefix on stderr and adds no event. The exact
  // comparison of the log below would fail on a second line.
  diagnostics.echo_error("consent update failed");
  EXPECT_EQ(err.str(), "busline: the settings file s.db was damaged\nbusline: error: consent update failed\n");
  // Time and frame are 0 because no engine is running to advance them.
  EXPECT_EQ(log.str(),
            "{\"t\":0,\"frame\":0,\"type\":\"diagnostic\",\"message\":\"the settings file s.db was damaged\"}\n");
}

TEST(Diagnostics, ADebugLineGoesToTheEventLogOnly) {
  std::ostringstream err;
  std::ostringstream log;
  engine::EventLog events;
  events.open(&log);
  engine::Diagnostics diagnostics(events, err);
  // Nothing is written to stderr, and the event carries a level field, which an ordinary report
  // doesn't have.
  diagnostics.debug("the display library said: no runtime folder");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(log.str(),
            "{\"t\":0,\"frame\":0,\"type\":\"diagnostic\",\"level\":\"debug\",\"message\":\"the display library "
            "said: no runtime folder\"}\n");
}

// 40,000 failing clicks must not write megabytes to stderr: messages that
// differ only in their numbers are shown a few times, then counted.
TEST(Diagnostics, MessagesOfOneShapeAreCountedAfterAFew) {
  std::ostringstream err;
  std::ostringstream log;
  engine::EventLog events;
  events.open(&log);
  {
    // The inner scope ends the Diagnostics before the text is read, so a total written on its way
    // out is included.
    engine::Diagnostics diagnostics(events, err);
    for (int line = 1; line <= 1000; ++line)
      diagnostics.report("script.txt line " + std::to_string(line) + ": no control Canvas/Nowhere");
    // A message of another shape has a count of its own and is shown although the first shape has
    // used up its five.
    diagnostics.report("another message");
  }
  const std::string text = err.str();
  EXPECT_NE(text.find("line 5: no control"), std::string::npos) << text;
  EXPECT_EQ(text.find("line 6: no control"), std::string::npos) << text;
  EXPECT_NE(text.find("busline: another message\n"), std::string::npos) << text;
  // 1000 messages less the 5 shown leave 995, and the first of them serves as the example.
  EXPECT_NE(text.find("busline: 995 more message(s) like \"script.txt line 1: no control Canvas/Nowhere\""),
            std::string::npos)
      << text;
  EXPECT_LT(text.size(), 1000u);
  // The limit applies to stderr only: 1000 messages and the other one make 1001 events.
  EXPECT_EQ(testing_support::Events::parse(log.str()).count({{"type", "diagnostic"}}), 1001) << "the log keeps all";
}

TEST(Diagnostics, EchoedInputIsCappedAndEscaped) {
  EXPECT_EQ(engine::echoed("plain name.png"), "plain name.png");
  // The length is given because the text contains a zero byte, at which a plain literal would end.
  // The backslash is escaped too, so that it can't be mistaken for the start of an escape.
  EXPECT_EQ(engine::echoed(std::string("a\0b\x01\xff\\", 6)), "a\\x00b\\x01\\xff\\x5c");
  // Past 200 characters the text is cut and its full length in bytes is given.
  EXPECT_EQ(engine::echoed(std::string(10'000, 'x')), std::string(200, 'x') + "... (10000 bytes)");
}

TEST(Diagnostics, ErrorLogLinesAreErrorEventsNotDiagnostics) {
  auto engine = testing_support::make_test_engine();
  std::ostringstream log;
  // Opened after the engine is made, so the stream holds only what is logged from here on.
  engine->events().open(&log);
  engine->errors().write("Banner failed to load: No fill.");
  const auto events = testing_support::Events::parse(log.str());
  EXPECT_EQ(events.count({{"type", "error"}, {"line", "Banner failed to load: No fill."}}), 1) << events;
  // A diagnostic event as well would put the same error in the log twice.
  EXPECT_EQ(events.count({{"type", "diagnostic"}}), 0) << events;
}

}  // namespace

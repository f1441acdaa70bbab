// Every event line is one valid JSON object, whatever text a value holds.

#include "engine/core/event_log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

struct Quoted {
  std::string text;
  std::string expected;  // the text as it reads back from the JSON line
};

class EventLogQuoting : public ::testing::TestWithParam<Quoted> {};

// nlohmann's parser is the independent judge here: it would throw on a raw line break or a bare
// quote inside the value, so the parse alone proves the escaping.
TEST_P(EventLogQuoting, WritesValidJsonThatReadsBackAsTheText) {
  std::ostringstream out;
  engine::EventLog log;
  log.open(&out);
  // The pair feeds "t" and "frame", which makes both fields predictable. nlohmann compares numbers
  // across kinds, so 6 matches however the 6.0 is written.
  log.set_clock([] { return std::pair{6.0, 360LL}; });
  log.write("setting", {{"key", std::string("playername")}, {"value", GetParam().text}});
  const auto line = nlohmann::json::parse(out.str());
  EXPECT_EQ(line["t"], 6);
  EXPECT_EQ(line["frame"], 360);
  EXPECT_EQ(line["type"], "setting");
  EXPECT_EQ(line["value"].get<std::string>(), GetParam().expected);
}

// Text that is not UTF-8 comes back with U+FFFD for each bad byte: the cut two-byte sequence gives
// two, the encoded surrogate three. The NUL case passes its length, 8, because a plain literal
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    EventLog, EventLogQuoting,
    ::testing::Values(Quoted{"plain", "plain"}, Quoted{"quote \" and \\ back", "quote \" and \\ back"},
                      Quoted{"line\nbreak\ttab", "line\nbreak\ttab"},
                      Quoted{std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
                      Quoted{"caf\xc3\xa9 \xf0\x9f\x9a\x8c", "caf\xc3\xa9 \xf0\x9f\x9a\x8c"},
                      Quoted{"bad \xff\xfe end", "bad \xef\xbf\xbd\xef\xbf\xbd end"},
                      Quoted{"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
                      Quoted{"surrogate \xed\xa0\x80", "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}));

TEST(EventLog, WritesNothingUntilOpened) {
  engine::EventLog log;
  EXPECT_FALSE(log.enabled());
  // An event written before open is dropped, not kept for later, so the stream opened next stays
  // empty.
  log.write("scene", {{"name", std::string("Splash")}});
  std::ostringstream out;
  log.open(&out);
  EXPECT_TRUE(out.str().empty());
}

TEST(EventLog, AFailedWriteIsReportedOnceAndLaterLinesAreDropped) {
  std::ostringstream out;
  engine::EventLog events;
  events.open(&out);
  int failures = 0;
  events.on_write_failure([&](const std::string&) { ++failures; });
  // With badbit set, each insertion into the stream fails without any real device fault.
  out.setstate(std::ios::badbit);
  events.write("scene");
  events.write("scene");
  EXPECT_TRUE(events.failed());
  EXPECT_EQ(failures, 1);
}

}  // namespace

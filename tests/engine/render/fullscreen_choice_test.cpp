/*
 * Stores a fullscreen choice in a settings store in memory, reads it back through
 * kept_fullscreen_choice, and checks both the answer and what was said about it. Diagnostics
 * writes to a string stream here, so a complaint can be read as text.
 */
#include "engine/render/fullscreen_choice.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/storage/settings_store.h"

namespace engine {
namespace {

struct Case {
  const char* what;
  // Puts the case's value into a new, empty store before it is read.
  std::function<void(SettingsStore&)> stored;
  bool fullscreen;
  const char* said;  // in the one diagnostic line; empty: nothing said
};

TEST(FullscreenChoice, ReadsWhatWasKeptAndTakesADamagedValueAsWindowed) {
  const Case cases[] = {
      {"nothing kept", [](SettingsStore&) {}, false, ""},
      {"kept fullscreen", [](SettingsStore& s) { keep_fullscreen_choice(s, true); }, true, ""},
      {"kept windowed", [](SettingsStore& s) { keep_fullscreen_choice(s, false); }, false, ""},
      {"a text", [](SettingsStore& s) { s.set_string(kFullscreenKey, "yes"); }, false, "is the text 'yes', not 0 or 1"},
      {"a number out of range", [](SettingsStore& s) { s.set_int(kFullscreenKey, 7); }, false, "is 7, not 0 or 1"},
  };
  for (const Case& c : cases) {
    auto store = SettingsStore::in_memory();
    c.stored(*store);
    EventLog events;
    std::ostringstream err;
    Diagnostics diagnostics(events, err);
    EXPECT_EQ(kept_fullscreen_choice(*store, diagnostics), c.fullscreen) << c.what;
    const std::string said = err.str();
    // A sound or absent value must be read without a word; only a damaged one is reported.
    if (std::string(c.said).empty()) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
      EXPECT_NE(said.find("window.fullscreen"), std::string::npos) << said;
      // The first newline is also the last character, so exactly one line was written.
      EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << ": one line: " << said;
    }
  }
}

TEST(FullscreenChoice, ANewChoiceReplacesADamagedValue) {
  auto store = SettingsStore::in_memory();
  store->set_string(kFullscreenKey, "broken");
  // Keeping a choice overwrites the text, so the read below finds a valid value and reports
  // nothing.
  keep_fullscreen_choice(*store, true);
  EventLog events;
  std::ostringstream err;
  Diagnostics diagnostics(events, err);
  EXPECT_TRUE(kept_fullscreen_choice(*store, diagnostics));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace engine

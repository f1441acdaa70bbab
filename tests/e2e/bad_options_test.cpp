// The executable on bad options and input scripts: each is refused at start
// with exit 2 and a message naming the option, file or line; none hangs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_game;
using testing_support::TempFolder;

// One row of the table below: what to pass to the game, and the exit code and stderr text it must
// answer with. The table is built before a test has a folder, so args holds the words DIR, DATA
// and SCRIPT, which the test body swaps for real paths.
struct BadInput {
  const char* what;
  std::vector<std::string> args;  // "DIR": a fresh folder, "DATA": DIR/data, "SCRIPT": DIR/script.txt
  // Kept as a std::string rather than a char pointer because some rows hold NUL bytes.
  std::string script;             // written to DIR/script.txt when not empty
  int exit_code;
  const char* message;  // part of stderr
};

// GoogleTest finds this by argument-dependent lookup and prints the row's label where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.what; }

class BadOptions : public ::testing::TestWithParam<BadInput> {};

// Turns one row into a command line, runs the game and compares the exit code and stderr with the
// row.
TEST_P(BadOptions, AreRefusedWithAMessageNamingThem) {
  const BadInput& input = GetParam();
  const TempFolder dir("options");
  // The stream is a temporary, so it is closed at the end of the statement and the file is
  // complete before the game starts. Binary mode keeps the bytes as the row gives them. A row with
  // an empty script gets no file, so a row that passes SCRIPT needs some text.
  if (!input.script.empty()) std::ofstream(dir / "script.txt", std::ios::binary) << input.script;
  std::vector<std::string> args{"--headless"};
  // A placeholder counts only when it is the whole argument: "DATA" becomes a path, while
  // "nan:x.png" goes through unchanged. The data folder itself is not created here.
  for (const auto& arg : input.args) {
    if (arg == "DIR")
      args.push_back(dir.string());
    else if (arg == "SCRIPT")
      args.push_back((dir / "script.txt").string());
    else if (arg == "DATA")
      args.push_back((dir / "data").string());
    else
      args.push_back(arg);
  }
  const auto run = testing_support::wait_for_game(testing_support::start_game(args), 30);
  EXPECT_EQ(run.exit_code, input.exit_code) << input.what << ": " << run.err;
  // A substring is enough, since the full message may hold the temporary folder's path, which the
  // table cannot know. An empty message would match whatever stderr holds, so a row needs a real
  // one.
  EXPECT_NE(run.err.find(input.message), std::string::npos) << input.what << ": " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Startup, BadOptions,
    ::testing::Values(
        BadInput{"run for nan", {"--data-dir", "DATA", "--run-for", "nan"}, "", 2, "'nan' is not a number of seconds"},
        BadInput{"a binary script line",
                 {"--data-dir", "DATA", "--script", "SCRIPT"},
                 std::string("0.5 \x01\xfe\x00zz\n", 9),
                 2,
                 "unknown action '\\x01\\xfe\\x00zz'"},
        BadInput{"ads config a list",
                 {"--data-dir", "DATA", "--ads-config", "SCRIPT"},
                 "[1]",
                 2,
                 "script.txt: must hold one JSON object"},
        BadInput{"ads config null",
                 {"--data-dir", "DATA", "--ads-config", "SCRIPT"},
                 "null",
                 2,
                 "script.txt: must hold one JSON object"},
        BadInput{"ads config cut",
                 {"--data-dir", "DATA", "--ads-config", "SCRIPT"},
                 "{\n  \"seed\": 1,,\n}",
                 2,
                 "script.txt: is not valid JSON at line 2, column 13"},
        BadInput{"ads config with a NUL",
                 {"--data-dir", "DATA", "--ads-config", "SCRIPT"},
                 std::string("{}\0", 3),
                 2,
                 "script.txt: is not valid JSON: a NUL byte at line 1, column 3"},
        BadInput{"autopilot levels alone",
                 {"--data-dir", "DATA", "--autopilot-levels", "2"},
                 "",
                 2,
                 "--autopilot-levels counts the levels the autopilot plays; add --autopilot"},
        BadInput{"autopilot levels below 0",
                 {"--data-dir", "DATA", "--autopilot", "--autopilot-levels", "-1"},
                 "",
                 2,
                 "not in range 0 to 1000000"},
        BadInput{"run for inf", {"--data-dir", "DATA", "--run-for", "inf"}, "", 2, "--run-for"},
        BadInput{"run for 1e300", {"--data-dir", "DATA", "--run-for", "1e300"}, "", 2, "from 0 to 1000000"},
        BadInput{"screenshot at nan",
                 {"--data-dir", "DATA", "--screenshot-at", "nan:x.png"},
                 "",
                 2,
                 "--screenshot-at 'nan:x.png' expects SECONDS:FILE"},
        BadInput{"screenshot at inf",
                 {"--data-dir", "DATA", "--screenshot-at", "inf:x.png"},
                 "",
                 2,
                 "--screenshot-at 'inf:x.png'"},
        BadInput{"device memory past any device",
                 {"--data-dir", "DATA", "--device-memory-mb", "999999999"},
                 "",
                 2,
                 "--device-memory-mb"},
        BadInput{"negative frame cap", {"--data-dir", "DATA", "--frame-cap", "-1"}, "", 2, "--frame-cap"},
        BadInput{"empty data folder", {"--data-dir", "", "--run-for", "1"}, "", 2, "--data-dir needs a folder"},
        BadInput{"script from a device",
                 {"--data-dir", "DATA", "--script", "/dev/zero"},
                 "",
                 2,
                 "'/dev/zero' is a device or a pipe"},
        BadInput{"script a folder", {"--data-dir", "DATA", "--script", "DIR"}, "", 2, "is a folder; give a file"},
        BadInput{
            "ads settings a folder", {"--data-dir", "DATA", "--ads-config", "DIR"}, "", 2, "is a folder; give a file"},
        BadInput{"script over a megabyte",
                 {"--data-dir", "DATA", "--script", "SCRIPT"},
                 std::string(1'100'000, '#') + "\n",
                 2,
                 "is larger than 1 MB"},
        BadInput{"unknown key name",
                 {"--data-dir", "DATA", "--script", "SCRIPT"},
                 "0.5 key Upp down\n",
                 2,
                 "script.txt line 1: unknown key name 'Upp'"},
        BadInput{"event log a folder",
                 {"--data-dir", "DATA", "--run-for", "1", "--events", "DIR"},
                 "",
                 2,
                 "is a folder; give a file or '-'"},
        BadInput{"event log on a full disk",
                 {"--data-dir", "DATA", "--run-for", "1", "--events", "/dev/full"},
                 "",
                 2,
                 "cannot write the event log '/dev/full' (No space left on device)"}),
    testing_support::ByWhat());

// There is no --run-for here, so the script's quit line is the one thing on the command line that
// asks the run to end. Were the mark taken as part of the first line, that line would not be
// understood.
TEST(ScriptedRun, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  const TempFolder dir("bom");
  // The literal is split because a hex escape takes as many hex digits as follow it: joined,
  // "\xBF0" would be read as one escape too large for a char.
  std::ofstream(dir / "script.txt", std::ios::binary) << "\xEF\xBB\xBF"
                                                         "0.5 quit\n";
  const auto run = run_game({"--headless", "--data-dir", (dir / "data").string(), "--script",
                             (dir / "script.txt").string(), "--events", "-"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Exit code 0 alone does not show when the run ended; the missing UserProfile scene shows it
  // stopped before the splash gave way.
  EXPECT_EQ(run.events().count({{"type", "scene"}, {"name", "UserProfile"}}), 0) << "it quit at 0.5 s";
}

TEST(Options, HelpIsGivenWhateverElseIsOnTheLine) {
  // The unknown option comes first, so a parser that gave up at the first bad argument would never
  // reach --help.
  const auto run = run_game({"--no-such-option", "--help"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("--data-dir"), std::string::npos) << run.out;
}

// The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
TEST(Options, RelativeXdgDataHomeIsIgnored) {
  // HOME points into the temporary folder, so the fallback path is created there and not in the
  // home of whoever runs the tests.
  const TempFolder dir("xdg");
  const auto run = run_game({"--headless", "--run-for", "0", "--events", "-"},
                            {{"XDG_DATA_HOME", "relative/data"}, {"HOME", dir.string()}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The settings file has to exist even after a run of 0 seconds, which shows the folder that was
  // chosen. The second check looks from this process's working directory, where the relative path
  // would have ended up.
  EXPECT_TRUE(fs::exists(dir / ".local" / "share" / "busline" / "settings.db")) << run.err;
  EXPECT_FALSE(fs::exists("relative/data"));
}

}  // namespace

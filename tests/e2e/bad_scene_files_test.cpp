// The executable on damaged scene files: every damage ends the run at start
// with exit 3 and a message naming the file and what to fix, never a crash or
// a hang.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_game;
using testing_support::TempFolder;

// A copy of the game's assets whose file `scene` (under scenes/) is `text`.
fs::path assets_with(const fs::path& dir, const std::string& scene, const std::string& text) {
  const fs::path assets = dir / "assets";
  // This path has to be absolute: the links made below store it as it stands, and a relative link
  // target is resolved from the folder that holds the link.
  const fs::path source = BUSLINE_ASSETS_DIR;
  fs::create_directories(assets);
  // Linking keeps the copy cheap, but a write through a link would change the game's real assets.
  // The scenes folder is left out because a file in it is about to be overwritten.
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "scenes")
      fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  // Without options fs::copy takes the files directly inside the folder and not the contents of
  // subfolders. It also refuses to replace a file, so it has to run before the damaged text is
  // written.
  fs::copy(source / "scenes", assets / "scenes");
  // Replaces the copied file, or creates it when the assets have none of that name. The temporary
  // stream closes here, so callers may change the file again at once.
  std::ofstream(assets / "scenes" / scene, std::ios::trunc) << text;
  return assets;
}

// Wraps the fields in a scene with a single object A, the name the expected messages quote. The
// fields "scale": ["big", 1] give {"objects": [{"name": "A", "scale": ["big", 1]}]}. The text must
// not be empty, or a comma is left dangling and the JSON itself is at fault.
std::string one_object(const std::string& fields) { return R"({"objects": [{"name": "A", )" + fields + "}]}"; }

// Each level opens an object and its children list, and the second loop closes as many, so the
// text is valid JSON at any depth and just the nesting is wrong. Depth 1 gives {"objects":
// [{"name": "N", "children": []}]}.
std::string nested(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// One row: the file to damage, its new text and what the run must say about it. The file may also
// be styles.json or scenes.json, which live in the same folder.
struct Damage {
  const char* what;
  const char* scene;  // the damaged file, which the message names
  std::string text;
  const char* message;      // part of what the run prints
  // Left empty, the copied splash stays as it is. The style sheet row sets it, since its message
  // names a component that uses the bad style.
  std::string splash = {};  // the splash scene's text, when it must change too
};

// Prints the label alone; a row's text can be 10 MB long.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class BadSceneFile : public ::testing::TestWithParam<Damage> {};

// Builds a private copy of the assets with one damaged file, starts the game on it and checks the
// exit code, the file's name and the fault.
TEST_P(BadSceneFile, EndsTheRunWithExitThreeNamingTheFileAndTheFault) {
  const Damage& damage = GetParam();
  const TempFolder dir("bad-scene");
  const auto assets = assets_with(dir, damage.scene, damage.text);
  // Has to come after assets_with, which would otherwise fail on, or replace, the splash written
  // here.
  if (!damage.splash.empty()) std::ofstream(assets / "scenes" / "Splash.json", std::ios::trunc) << damage.splash;
  const auto run =
      run_game({"--headless", "--run-for", "7", "--assets", assets.string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(run.exit_code, 3) << damage.what << ": " << run.err;
  EXPECT_NE(run.err.find(damage.scene), std::string::npos) << damage.what << ": " << run.err;
  EXPECT_NE(run.err.find(damage.message), std::string::npos) << damage.what << ": " << run.err;
  // Rows with a 10 MB tag or a type name of 9,990 bytes keep to this limit only if the message
  // shortens the value it quotes.
  EXPECT_LT(run.err.size(), 2000u) << damage.what << ": the message stays short";
}

// The sizes are picked to reach one check and not an earlier one. 1e400 is past the largest
// double, so the JSON parser refuses it, while 1e308 parses and fails the range check. The type
// name of 9,990 bytes stays under the 10000-byte text limit, so it is reported as unknown and not
// as too long. The picture name is 252 letters plus ".png", 256 bytes, one more than a Linux file
// name may have.
INSTANTIATE_TEST_SUITE_P(
    Startup, BadSceneFile,
    ::testing::Values(
        Damage{"binding component not a text", "Splash.json",
               one_object(R"("components": [{"type": "Button", "onClick": {"target": "A", "operation": "X", )"
                          R"("component": 5}}])"),
               "object 'A': component 'Button': field 'onClick': \"component\" expects a component type name"},
        Damage{"children 30000 deep", "Splash.json", nested(30000), "nested deeper than 64 levels"},
        Damage{"position 1e308", "Splash.json", one_object(R"("position": [1e308, 0])"),
               "object 'A': 'position': expects a number from -1e+06 to 1e+06"},
        Damage{"rotation past the largest number", "Splash.json", one_object(R"("rotation": 1e400)"), "not valid JSON"},
        Damage{"scale a text", "Splash.json", one_object(R"("scale": ["big", 1])"),
               "object 'A': 'scale': expects [x, y]"},
        Damage{"font size 1e308", "Splash.json",
               one_object(R"("components": [{"type": "Label", "text": "x", "fontSize": 1e308}])"),
               "component 'Label': field 'fontSize': expects a number from 1 to 400"},
        Damage{"shape point 1e300", "Splash.json",
               one_object(R"("components": [{"type": "Shape", "shape": "polygon", "points": [[0, 0], [1e300, 0], )"
                          R"([0, 1]]}])"),
               "field 'points': expects a number from -1e+06 to 1e+06"},
        Damage{"tag of 10 MB", "Splash.json", one_object("\"tag\": \"" + std::string(10'000'000, 'x') + "\""),
               "line 1: a text is longer than 10000 bytes"},
        Damage{"style sheet colour not a colour", "styles.json",
               R"({"palette": {"navy": "#16213a"}, "styles": {"box": {"color": "navy"}}})",
               "component 'Panel': field 'color' (from style 'box' in ",
               one_object(R"("components": [{"type": "Panel", "style": "box"}])")},
        Damage{"component type of 10,000 bytes", "Splash.json",
               one_object(R"("components": [{"type": ")" + std::string(9'990, 't') + R"("}])"),
               "unknown component type 'ttt"},
        Damage{"picture name of 256 bytes", "Splash.json",
               one_object(R"("components": [{"type": "Picture", "image": ")" + std::string(252, 'p') + R"(.png"}])"),
               "component 'Picture': field 'image': picture file 'ppp"},
        Damage{"picture name out of the assets", "Splash.json",
               one_object(R"("components": [{"type": "Picture", "image": "../scenes/Splash.json"}])"),
               "field 'image': picture file '../scenes/Splash.json' leaves the assets folder ('..')"},
        Damage{"picture name an absolute path", "Splash.json",
               one_object(R"("components": [{"type": "Picture", "image": "/etc/passwd"}])"),
               "picture file '/etc/passwd' is not inside the assets folder (it starts with '/')"},
        Damage{"picture name a folder", "Splash.json",
               one_object(R"("components": [{"type": "Picture", "image": "."}])"), "picture file '.' is a folder"},
        Damage{
            "font name of 300 bytes", "Splash.json",
            one_object(R"("components": [{"type": "Label", "text": "x", "font": ")" + std::string(300, 'f') + R"("}])"),
            "has a part longer than 255 bytes; name a .ttf file in assets/fonts"},
        Damage{"sound name with a control byte", "Splash.json",
               one_object(R"("components": [{"type": "Button", "clickSound": "a\u0001b.wav"}])"),
               "sound file 'a\\x01b.wav' does not exist"},
        Damage{"scene list without the main menu", "scenes.json",
               R"({"scenes": ["Splash", "UserProfile", "Garage", "LevelSelection", "GameManager"]})",
               "the game loads the scene 'MainMenu' by name, but the scene list lacks it"},
        Damage{"scene list not starting with the splash", "scenes.json",
               R"({"scenes": ["MainMenu", "Splash", "UserProfile", "Garage", "LevelSelection", "GameManager"]})",
               "put the splash scene 'Splash' first"}),
    testing_support::ByWhat());

TEST(BadMapFile, EndsTheLevelsRunWithExitThreeNamingTheMapTheObjectAndTheProperty) {
  const TempFolder dir("bad-map");
  // Called for the folder it builds; the empty splash it writes is replaced by the real one in the
  // next step, so the map is the sole damaged file.
  const auto assets = assets_with(dir, "Splash.json", "");
  fs::copy(BUSLINE_ASSETS_DIR "/scenes/Splash.json", assets / "scenes" / "Splash.json",
           fs::copy_options::overwrite_existing);
  // Here maps is a link to the real folder. Removing it takes away the link and not its target,
  // and the copy that follows gives the test a map it can change without touching the game's own.
  fs::remove(assets / "maps");
  fs::copy(fs::path(BUSLINE_ASSETS_DIR) / "maps", assets / "maps");
  const fs::path map = assets / "maps" / "level_03.tmj";
  std::ifstream in(map);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search depends on how the map file is laid out: no space after the colon and a line break
  // after the comma. A map saved in another layout stops the test at the assertion below.
  const std::string tag = "\"name\":\"tag\",\n";
  const auto at = text.find(tag);
  ASSERT_NE(at, std::string::npos);
  const auto type = text.find("\"type\":\"string\"", at);
  // The text "type":"string" is 15 characters long: 6 for the quoted key, 1 for the colon and 8
  // for the quoted value. Just the first tag property is changed, so one object is at fault.
  text.replace(type, 15, "\"type\":\"int\"");
  std::ofstream(map, std::ios::trunc) << text;
  // --level counts from 0: level 2 is the third one, read from level_03.tmj with its objects under
  // Levels/Level3.
  const auto run = run_game({"--headless", "--level", "2", "--run-for", "2", "--assets", assets.string(), "--data-dir",
                             (dir / "data").string()});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_NE(run.err.find("level_03.tmj: object "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(object 'Levels/Level3/"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("property 'tag' expects a string"), std::string::npos) << run.err;
}

// A plain test may share the name of the parameterised suite, because the table's tests run under
// the prefix Startup/.
TEST(BadSceneFile, ADeviceInPlaceOfASceneFileIsNamedAsADevice) {
  const TempFolder dir("device-scene");
  const auto assets = assets_with(dir, "Splash.json", "");
  // The copied file has to go first, as create_symlink fails when the name is taken. /dev/urandom
  // never ends, so the game must look at the kind of file before reading it.
  fs::remove(assets / "scenes" / "Splash.json");
  fs::create_symlink("/dev/urandom", assets / "scenes" / "Splash.json");
  const auto run =
      run_game({"--headless", "--run-for", "1", "--assets", assets.string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_NE(run.err.find("Splash.json: is a device or a pipe, not a regular file"), std::string::npos) << run.err;
  // A device is not a regular file but does exist, so the message must not mix up the two cases.
  EXPECT_EQ(run.err.find("does not exist"), std::string::npos) << run.err;
}

// Drops every object named `name`, at any depth.
void remove_objects(nlohmann::json& node, const std::string& name) {
  // Erases matches before going deeper, so dropped objects are not visited. Only array elements
  // are dropped; an object held under a key stays, though its contents are searched. An object
  // without a name counts as having an empty one.
  if (node.is_array())
    node.erase(
        std::remove_if(node.begin(), node.end(),
                       [&name](const nlohmann::json& o) { return o.is_object() && o.value("name", "") == name; }),
        node.end());
  // For an object the loop runs over its values, which is how the search gets from a parent into
  // its "children" list.
  if (node.is_array() || node.is_object())
    for (auto& child : node) remove_objects(child, name);
}

// Takes the real main menu and removes its Play button, so the scene still loads and the fault
// shows when the autopilot looks for the button.
TEST(BadSceneFile, TheAutopilotStopsWithExitFourWhenTheMenuLacksPlay) {
  const TempFolder dir("menu-without-play");
  nlohmann::json menu = nlohmann::json::parse(testing_support::read_text(BUSLINE_ASSETS_DIR "/scenes/MainMenu.json"));
  remove_objects(menu, "Play");
  const auto assets = assets_with(dir, "MainMenu.json", menu.dump());
  // The limit of 300 is well above the 120 checked at the end, which tells an early stop from a
  // run that used up its time.
  const auto run = run_game({"--headless", "--autopilot", "--run-for", "300", "--events", "-", "--assets",
                             assets.string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(run.exit_code, 4) << run.err;
  const std::string said = "the screen 'MainMenu' has no button 'Canvas/MainPanel/Play'";
  EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  const auto events = run.events();
  // The count must be exactly 1: the fault is logged, and not repeated while the autopilot waits.
  const auto messages = events.values({{"type", "diagnostic"}}, "message");
  ASSERT_EQ(
      std::count_if(messages.begin(), messages.end(),
                    [&said](const nlohmann::json& m) { return m.get<std::string>().find(said) != std::string::npos; }),
      1);
  // Stopped soon after the wait, not at --run-for.
  const auto times = events.values({{"type", "diagnostic"}}, "t");
  // Calling back() on an empty list is undefined, so the test stops here when no diagnostic was
  // logged.
  ASSERT_FALSE(times.empty());
  EXPECT_LT(times.back().get<double>(), 120.0);
}

}  // namespace

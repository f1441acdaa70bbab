// Tiled maps as parts of a scene: how layers, objects and properties become
// objects and components, and the load errors of a damaged map, each naming
// the map, the layer or object by id and name, and what it expected.

#include "engine/core/map_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/path/path_follower.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/assets.h"
#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "engine/render/tile_layer.h"
#include "game/gameplay/RoadMap.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

namespace fs = std::filesystem;

// Laid out like an assets folder, with scenes/ and maps/ inside, so tests can load it in place or
// copy it whole and damage the copy.
const fs::path kFixture = fs::path(BUSLINE_TEST_DATA_DIR) / "maps";

// The fixture's tileset draws from its own atlas (fixture/pictures) while a test runs.
class FixtureAssets {
 public:
  FixtureAssets() { engine::set_assets_dir(kFixture); }
  ~FixtureAssets() { engine::set_assets_dir(previous_); }
  // A copy would set the assets folder back a second time, at a moment the test did not choose.
  FixtureAssets(const FixtureAssets&) = delete;
  FixtureAssets& operator=(const FixtureAssets&) = delete;

 private:
  // Member initializers run before the constructor's body, so this saves the old folder before the
  // body replaces it. Setting the folder in an initializer declared above this one would lose the
  // old value.
  fs::path previous_ = engine::assets_dir();
};

// Binary mode keeps line ends as they are in the file; some of the damages below search for text
// that spans a line break.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MapPart : public ::testing::Test {
 protected:
  void SetUp() override { engine_->load_scene_file_now(kFixture / "scenes" / "Mapped.json"); }
  // Throws with the path, so a missing object fails the test by name instead of crashing on a null
  // pointer.
  engine::Object& at(const std::string& path) {
    engine::Object* o = engine_->find(path);
    if (o == nullptr) throw std::runtime_error("no object at " + path);
    return *o;
  }
  // Must stay above assets_: members are built in order, and making the engine sets the game's
  // assets folder, which the fixture's has to replace. By the time SetUp loads the scene, both are
  // in place.
  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
  FixtureAssets assets_;
};

// In a scene file an object from a map may have only "name" and "map", so the Camera with depth 5
// on Place can only come from the map. The object keeps its place under Holder.
TEST_F(MapPart, TheMapIsTheObjectTheSceneFileNamesInItsPlace) {
  auto& place = at("Holder/Place");
  EXPECT_EQ(place.parent(), &at("Holder"));
  ASSERT_EQ(place.components().size(), 1u);
  EXPECT_EQ(place.get_component<engine::Camera>()->depth, 5);
  // The scene file's own objects before and after it are read as ever.
  EXPECT_EQ(at("After").get_component<engine::Camera>()->depth, 2);
}

TEST_F(MapPart, LayersAreObjectsAtTheirOffsetAndObjectsSitInThem) {
  auto& stop = at("Holder/Place/Stops/Stop");
  EXPECT_FLOAT_EQ(stop.local().position.x, 10.0f);  // 40 px at 4 px to the metre
  EXPECT_FLOAT_EQ(stop.local().position.y, 5.0f);   // Tiled's y points down
  // Tiled turns clockwise on its y-down map: 45 there is -45 in the scene.
  EXPECT_FLOAT_EQ(stop.local().rotation, -45.0f);
  auto& cam = at("Holder/Place/Stops/Stop/Cam");
  // Positions are local to the parent object. Cam's x of 10 px in the map file gives 10 / 4 = 2.5
  // metres.
  EXPECT_FLOAT_EQ(cam.local().position.x, 2.5f);
  EXPECT_FLOAT_EQ(cam.local().position.y, 1.5f);
  EXPECT_FLOAT_EQ(cam.local().rotation, -90.0f);
  // The tag and the active state come from the plain map properties "tag" and "active", which set
  // the object itself and not a component.
  EXPECT_EQ(cam.tag(), "Pick");
  EXPECT_FALSE(cam.active_self());
}

TEST_F(MapPart, ATileLayerIsAnObjectDrawingItsTilesFromTheTilesetsAtlas) {
  const auto* tiles = at("Holder/Place/Ground").get_component<engine::TileLayer>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->columns(), 2);
  EXPECT_EQ(tiles->rows(), 2);
  EXPECT_FLOAT_EQ(tiles->tile_size(), 8.0f);  // the map's 32 px tiles at 4 px to the metre
  EXPECT_EQ(tiles->picture, "tiles.png");     // the atlas named after the tileset: tiles.atlas.json
  // frame_at takes column, then row, and the ids [1, 2, 0, 4] run row by row: 1 and 2 fill the top
  // row, 0 and 4 the second. So (1, 1) is id 4 and (0, 1) the empty cell.
  EXPECT_NE(tiles->frame_at(1, 1), nullptr);
  EXPECT_EQ(tiles->frame_at(0, 1), nullptr);  // id 0: no tile
}

// Tiled's base64 layer format (uncompressed) holds the same tiles as CSV.
TEST(MapFile, Base64TileDataReadsAsItsCsv) {
  const testing_support::TempFolder dir("base64-map");
  // The test rewrites the map, so it works on a copy and leaves the fixture as it is for the other
  // tests.
  fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
  std::string text = read(dir / "maps" / "place.tmj");
  // 1, 2, 0, 4 as four little-endian 32-bit ids.
  text.replace(text.find("[1, 2, 0, 4]"), 12, R"("AQAAAAIAAAAAAAAABAAAAA==", "encoding":"base64")");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // engine opens it.
  std::ofstream(dir / "maps" / "place.tmj", std::ios::binary | std::ios::trunc) << text;
  auto engine = testing_support::make_test_engine();
  const FixtureAssets assets;  // after the engine, which sets the game's
  engine->load_scene_file_now(dir / "scenes" / "Mapped.json");
  const auto* tiles = engine->find("Holder/Place/Ground")->get_component<engine::TileLayer>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_NE(tiles->frame_at(0, 0), nullptr);
  EXPECT_NE(tiles->frame_at(1, 0), nullptr);
  EXPECT_EQ(tiles->frame_at(0, 1), nullptr);
  EXPECT_NE(tiles->frame_at(1, 1), nullptr);
  // Ids 1 and 2 must show different parts of the picture. Without this, a decoder that gave each
  // filled cell the same tile would pass.
  EXPECT_NE(tiles->frame_at(0, 0)->x0, tiles->frame_at(1, 0)->x0);
}

// Flip bits sit in each id's last byte; a digit outside the alphabet is
// refused among the first three tiles (read in one step) and in the last one.
TEST(MapFile, Base64TileDataKeepsFlipBitsAndRefusesStrayDigits) {
  // Each string stands for four ids of four bytes. Leaving out the padding is accepted since no
  // byte is lost, but the last case decodes to 15 bytes, one short of the fourth id.
  const struct {
    const char* data;
    bool reads;
  } cases[] = {{"AQAAgAIAAEAAAAAABAAAIA==", true},  // 1 flipped across, 2 down, 0, 4 diagonally
               {"AQA*gAIAAEAAAAAABAAAIA==", false},
               {"AQAAgAIAAEAAAAAABA*AIA==", false},
               {"AQAAgAIAAEAAAAAABAAAIA", true},  // the padding left out
               {"AQAAgAIAAEAAAAAABAAA", false}};  // a tile cut short
  for (const auto& c : cases) {
    const testing_support::TempFolder dir("base64-map");
    fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
    std::string text = read(dir / "maps" / "place.tmj");
    // Replaces the 12 characters of the CSV list. The replacement closes the data string and adds
    // the "encoding" key after it, so the layer stays well-formed JSON.
    text.replace(text.find("[1, 2, 0, 4]"), 12, "\"" + std::string(c.data) + R"(", "encoding":"base64")");
    std::ofstream(dir / "maps" / "place.tmj", std::ios::binary | std::ios::trunc) << text;
    auto engine = testing_support::make_test_engine();
    const FixtureAssets assets;
    if (!c.reads) {
      try {
        engine->load_scene_file_now(dir / "scenes" / "Mapped.json");
        // ADD_FAILURE does not return, so the remaining cases still run.
        ADD_FAILURE() << "read " << c.data;
      } catch (const engine::SceneLoadError& e) {
        EXPECT_NE(
            std::string(e.what()).find("layer 1 'Ground' (object 'Holder/Place/Ground'): \"data\" expects base64"),
            std::string::npos)
            << e.what();
      }
      continue;
    }
    engine->load_scene_file_now(dir / "scenes" / "Mapped.json");
    const auto* tiles = engine->find("Holder/Place/Ground")->get_component<engine::TileLayer>();
    ASSERT_NE(tiles, nullptr);
    // The flip bits must be taken off an id before its tile is looked up; left on, ids 1, 2 and 4
    // would be far outside the tileset and the load would fail.
    EXPECT_NE(tiles->frame_at(0, 0), nullptr) << c.data;
    EXPECT_NE(tiles->frame_at(1, 0), nullptr) << c.data;
    EXPECT_EQ(tiles->frame_at(0, 1), nullptr) << c.data;
    EXPECT_NE(tiles->frame_at(1, 1), nullptr) << c.data;
  }
}

TEST_F(MapPart, TheClassComesFirstAndClassPropertiesFillTheComponentsFields) {
  auto& cam = at("Holder/Place/Stops/Stop/Cam");
  ASSERT_EQ(cam.components().size(), 2u);
  // Camera is the map object's class and BoxCollider one of its class properties. The order of
  // components is part of the contract: the class first, whatever the properties hold.
  EXPECT_EQ(cam.components()[0]->type_name(), "Camera");
  EXPECT_EQ(cam.components()[1]->type_name(), "BoxCollider");
  EXPECT_FLOAT_EQ(cam.get_component<engine::Camera>()->zoom, 12.0f);
  EXPECT_FLOAT_EQ(cam.get_component<engine::BoxCollider>()->size.x, 3.0f);
  EXPECT_FLOAT_EQ(cam.get_component<engine::BoxCollider>()->size.y, 1.5f);
}

using Points = std::vector<engine::Vec2>;

TEST_F(MapPart, ARectangleGivesItsSizeAndItsCentreIsTheObjectsPosition) {
  auto& door = at("Holder/Place/Stops/Stop/Door");
  // Tiled places a rectangle by its top left corner and turns it about that corner, while the
  // scene wants the centre. The centre starts at (8, 4) px, a quarter turn clockwise on the y-down
  // map takes it to (-4, 8) px, and dividing by 4 with y flipped gives (-1, -2) metres.
  const auto* box = door.get_component<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, (engine::Vec2{4.0f, 2.0f}));  // 16 x 8 px
  EXPECT_TRUE(box->trigger);
  // Turned a quarter clockwise about its corner at (0, 0): its centre lies at
  // (-4, 8) px.
  EXPECT_EQ(door.local().position, (engine::Vec2{-1.0f, -2.0f}));
  EXPECT_FLOAT_EQ(door.local().rotation, -90.0f);
}

TEST_F(MapPart, APolygonGivesAShapesPointsAboutTheObject) {
  auto& arrow = at("Holder/Place/Stops/Stop/Arrow");
  const auto* shape = arrow.get_component<engine::Shape>();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->kind, engine::Shape::Kind::Polygon);
  // Points are in metres relative to the object, with y pointing up, and do not include its
  // position, which is checked separately below.
  EXPECT_EQ(shape->points, (Points{{0, 0}, {2, 0}, {0, 1}}));
  EXPECT_EQ(arrow.local().position, (engine::Vec2{1.0f, -1.0f}));
}

TEST_F(MapPart, LinesOfALineClassFeedTheObjectTheyLieInAndMakeNoObject) {
  // A walk path in the figure's layer: its waypoints where Tiled draws them.
  auto& walker = at("Holder/Place/Walker");
  ASSERT_EQ(walker.children().size(), 1u);  // Body; the line is no object
  // Waypoints read from a line are the drawn points in their drawn order, with y turned up as for
  // objects.
  EXPECT_EQ(walker.get_component<engine::PathFollower>()->waypoints(), (Points{{6, -10}, {8, -10}, {8, -8}}));
  // Roads in a layer of lines only (which makes no object), at its offset:
  // each line's segments in order, a gated one with its gate.
  auto& network = at("Holder/Place/Network");
  EXPECT_TRUE(network.children().empty());
  const auto* roads = network.get_component<game::RoadMap>();
  ASSERT_NE(roads, nullptr);
  ASSERT_EQ(roads->roads.size(), 2u);
  // A line of three points gives two segments, (2, 0) to (12, 0) and (12, 0) to (12, 10).
  // Comparing a, b and the second b checks the order without repeating the shared corner.
  EXPECT_EQ((Points{roads->roads[0].a, roads->roads[0].b, roads->roads[1].b}), (Points{{2, 0}, {12, 0}, {12, 10}}));
  ASSERT_EQ(roads->gatedRoads.size(), 1u);
  EXPECT_EQ((Points{roads->gatedRoads[0].a, roads->gatedRoads[0].b}), (Points{{12, 0}, {12, -10}}));
  ASSERT_EQ(roads->gates.size(), 1);
  // Gates run alongside gatedRoads, one per gated segment. The map stores the gate as a path text,
  // and here it must have become the very object at that path.
  EXPECT_EQ(roads->gates.raw(0), &at("Holder/Place/Stops/Stop"));
}

// A damage to the fixture map: `from` replaced by `to` in place.tmj (or in
// the file `file`), and what the message must hold besides the map's name.
struct MapDamage {
  const char* what;
  // Only the first occurrence is replaced, so the text must be specific enough to hit the intended
  // place. That is why the map's height is matched together with the line after it.
  const char* from;
  // A std::string, unlike its neighbours, because the nesting case builds its text with deep().
  std::string to;
  // Each part is searched for on its own, so neither their order nor the words between them are
  // fixed.
  std::vector<std::string> message;
  const char* file = "maps/place.tmj";
};

// GoogleTest finds this through the argument's type and prints the case by its name; otherwise it
// would show the struct's raw bytes.
void PrintTo(const MapDamage& damage, std::ostream* out) { *out << damage.what; }

class DamagedMap : public ::testing::TestWithParam<MapDamage> {};

TEST_P(DamagedMap, IsALoadErrorNamingTheMapTheObjectAndTheFault) {
  const MapDamage& damage = GetParam();
  const testing_support::TempFolder dir("damaged-map");
  fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
  const fs::path damaged = dir / damage.file;
  std::string text = read(damaged);
  const auto at = text.find(damage.from);
  // If the fixture changes and no longer holds the text, the case fails here instead of loading an
  // undamaged map.
  ASSERT_NE(at, std::string::npos) << damage.from;
  text.replace(at, std::string_view(damage.from).size(), damage.to);
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << text;

  auto engine = testing_support::make_test_engine();
  // The scene, the map and the tileset are read from the damaged copy, but the atlas comes from
  // the assets folder, which is the untouched fixture.
  const FixtureAssets assets;
  try {
    engine->read_scene_file(dir / "scenes" / "Mapped.json", "Mapped", 0);
    FAIL() << "the scene loaded";
  } catch (const engine::SceneLoadError& error) {
    const std::string message = error.what();
    // The map's path is expected even when the damage sits in the tileset file, since the map is
    // what the scene refers to.
    EXPECT_NE(message.find((dir / "maps" / "place.tmj").string()), std::string::npos) << message;
    for (const auto& part : damage.message) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

// Opens that many groups, each inside the "layers" list of the one before, and closes them in a
// second loop. deep(2) is a group that holds one empty group; deep(70) goes past the limit of 64.
std::string deep(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"type": "group", "name": "G", "layers": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Most damages keep the file well-formed JSON, so the map reader's own checks must catch them.
// Renaming "polyline" to "unread" hides the drawn points without removing them. Ids in the map
// start at 1, so id 3 is reported as tile 2 of the tileset, while 9, which belongs to no tileset,
// is reported as written. 268435458 is 2^28 + 2: tile 2 with the bit Tiled uses for a hexagonal
// turn.
INSTANTIATE_TEST_SUITE_P(
    MapFile, DamagedMap,
    ::testing::Values(
        MapDamage{"missing tileset",
                  "\"source\":\"tiles.tsj\"",
                  "\"source\":\"gone.tsj\"",
                  {"gone.tsj", "cannot open the tileset"}},
        MapDamage{"tileset without its picture",
                  "\"image\":\"tiles.png\"",
                  "\"image\":\"gone.png\"",
                  {"tileset 'tiles.tsj'", "'gone.png' is missing"},
                  "maps/tiles.tsj"},
        MapDamage{"unknown object class",
                  "\"type\":\"Camera\"",
                  "\"type\":\"Camra\"",
                  {"object 7 'Cam'", "unknown object class 'Camra'"}},
        MapDamage{"unknown component property",
                  "\"name\":\"BoxCollider\"",
                  "\"name\":\"BoxColider\"",
                  {"object 7 'Cam'", "unknown class property 'BoxColider'"}},
        MapDamage{"plain property of the wrong type",
                  "\"type\":\"bool\"",
                  "\"type\":\"string\"",
                  {"object 7 'Cam'", "property 'active' expects a bool"}},
        MapDamage{"field of the wrong type",
                  "\"zoom\":12",
                  "\"zoom\":\"near\"",
                  {"object 7 'Cam'", "property 'Camera': field 'zoom'", "number"}},
        MapDamage{
            "unknown field", "\"zoom\":12", "\"zom\":12", {"object 7 'Cam'", "property 'Camera': unknown field 'zom'"}},
        MapDamage{"unknown plain property",
                  "\"name\":\"tag\"",
                  "\"name\":\"label\"",
                  {"object 7 'Cam'", "unknown property 'label'"}},
        MapDamage{"polyline of one point",
                  "\"polyline\":[",
                  "\"polyline\":[{\"x\":0, \"y\":0}], \"unread\":[",
                  {"object 11 'Walk'", "'polyline' expects at least two points"}},
        MapDamage{"polyline on a class that takes none",
                  "\"type\":\"WalkPath\"",
                  "\"type\":\"Camera\"",
                  {"object 11 'Walk'", "class 'Camera' takes no polyline"}},
        MapDamage{"line class drawn as a point",
                  "\"polyline\":[",
                  "\"unread\":[",
                  {"object 11 'Walk'", "a WalkPath is a line; draw it with Tiled's polyline tool"}},
        MapDamage{
            "line in an object without its component",
            "\"value\":\"PathFollower\"",
            "\"value\":\"Camera\"",
            {"object 11 'Walk'", "gives the PathFollower of the object it lies in", "layer 4 'Walker'", "has none"}},
        MapDamage{"line property of the wrong type",
                  "\"value\":\"Holder\\/Place\\/Stops\\/Stop\"",
                  "\"value\":7",
                  {"object 14 'Bridge'", "property 'gate' expects a string"}},
        MapDamage{"unknown line property",
                  "\"name\":\"gate\"",
                  "\"name\":\"gated\"",
                  {"object 14 'Bridge'", "unknown property 'gated' (a Road line has gate)"}},
        MapDamage{"rectangle on a class that takes none",
                  "\"type\":\"BoxCollider\"",
                  "\"type\":\"Camera\"",
                  {"object 9 'Door'", "class 'Camera' takes no rectangle"}},
        MapDamage{"field both drawn and set",
                  "\"trigger\":true",
                  "\"size\":[1, 1]",
                  {"object 9 'Door'", "property 'BoxCollider' sets field 'size', which the map draws"}},
        MapDamage{"rectangle size of the wrong type",
                  "\"width\":16",
                  "\"width\":\"wide\"",
                  {"object 9 'Door'", "'width' expects a number"}},
        MapDamage{"tile id outside the tileset",
                  "[1, 2, 0, 4]",
                  "[1, 9, 0, 4]",
                  {"layer 1 'Ground'", "tile id 9 at column 1, row 0 is outside every tileset"}},
        MapDamage{"layer of the wrong size",
                  "[1, 2, 0, 4]",
                  "[1, 2, 0]",
                  {"layer 1 'Ground'", "holds 3 tile ids; a layer of 2x2 tiles expects 4"}},
        MapDamage{"layer not the map's size",
                  "\"height\":2,\n \"infinite\"",
                  "\"height\":3,\n \"infinite\"",
                  {"layer 1 'Ground'", "a tile layer of 2x2 tiles in a map of 2x3"}},
        MapDamage{"tile id without a drawing",  // the fixture's atlas has no frame 02
                  "[1, 2, 0, 4]",
                  "[1, 2, 3, 4]",
                  {"layer 1 'Ground'", "tile id 2 at column 0, row 1 has no drawing in the atlas 'tiles.atlas.json'"}},
        MapDamage{"tileset without an atlas",
                  "\"name\":\"tiles\"",
                  "\"name\":\"tiled\"",
                  {"layer 1 'Ground'", "the atlas 'tiled.atlas.json' of the tileset 'tiled' (", "tiles.tsj)"},
                  "maps/tiles.tsj"},
        MapDamage{"compressed tile data",
                  "[1, 2, 0, 4]",
                  "\"eJxjZGBgYGJgYGAEAAAcAAU=\", \"encoding\":\"base64\", \"compression\":\"zlib\"",
                  {"layer 1 'Ground'", "compressed tile data is not read"}},
        MapDamage{"infinite map", "\"infinite\":false", "\"infinite\":true", {"layer 1 'Ground'", "untick 'Infinite'"}},
        MapDamage{"tile turned as on a hexagonal map",
                  "[1, 2, 0, 4]",
                  "[1, 268435458, 0, 4]",
                  {"layer 1 'Ground'", "tile at column 1, row 0 is turned as on a hexagonal map"}},
        MapDamage{"tiles of another size than the map's",
                  "\"tilewidth\":32",
                  "\"tilewidth\":16",
                  {"layer 1 'Ground'", "has tiles of 16x32 pixels in a map of 32x32"},
                  "maps/tiles.tsj"},
        MapDamage{"object without a name", "\"name\":\"Cam\"", "\"name\":\"\"", {"object 7", "non-empty name"}},
        MapDamage{"coordinate past the limit", "\"x\":10,", "\"x\":1e300,", {"object 7 'Cam'", "'x' expects a number"}},
        MapDamage{"not a map", "\"type\":\"map\"", "\"type\":\"tileset\"", {"expects a Tiled map"}},
        MapDamage{"image layer",
                  "\"type\":\"tilelayer\"",
                  "\"type\":\"imagelayer\"",
                  {"layer 1 'Ground'", "layers of type 'imagelayer' are not read"}},
        MapDamage{"nested past the limit",
                  "\"layers\":[\n        {\n         \"data\"",
                  "\"layers\":[" + deep(70) + ",{\"data\"",
                  {"nested deeper than 64 levels"}}));

TEST(MapFile, AMapOverTheSizeLimitIsRefusedBeforeItIsRead) {
  const testing_support::TempFolder dir("huge-map");
  fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
  // Growing the file pads it with zero bytes. A reader that took it in first would complain about
  // text after the JSON value, so the size message shows that the limit is checked beforehand.
  fs::resize_file(dir / "maps" / "place.tmj", 40u * 1024 * 1024);  // sparse: nothing is written
  auto engine = testing_support::make_test_engine();
  try {
    engine->read_scene_file(dir / "scenes" / "Mapped.json", "Mapped", 0);
    FAIL() << "the scene loaded";
  } catch (const engine::SceneLoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("place.tmj: the file is larger than 32 MB"), std::string::npos) << message;
  }
}

struct BadReference {
  const char* what;
  // The JSON text of one scene object; the test wraps it into a scene that holds nothing else.
  const char* object;
  const char* message;
};

class BadMapReference : public ::testing::TestWithParam<BadReference> {};

// No fixture assets are set here, because each of these references is refused before a tileset or
// an atlas is needed.
TEST_P(BadMapReference, IsALoadErrorNamingTheSceneFile) {
  const testing_support::TempFolder dir("map-reference");
  fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
  std::ofstream(dir / "scenes" / "Mapped.json", std::ios::trunc)
      << std::string(R"({"objects": [)") + GetParam().object + "]}";
  auto engine = testing_support::make_test_engine();
  try {
    engine->read_scene_file(dir / "scenes" / "Mapped.json", "Mapped", 0);
    FAIL() << "the scene loaded";
  } catch (const engine::SceneLoadError& error) {
    const std::string message = error.what();
    // The fault lies in the scene file's own object, so the message must lead there and not to a
    // map.
    EXPECT_NE(message.find("Mapped.json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

// "../maps/place" would lead to a map that exists, so its refusal is about the form of the name: a
// bare name is required, never a path. The last case has a valid form and fails only because no
// such map is there.
INSTANTIATE_TEST_SUITE_P(MapFile, BadMapReference,
                         ::testing::Values(BadReference{"map beside components",
                                                        R"({"name": "P", "map": "place", "components": []})",
                                                        "an object from a map has only \"name\" and \"map\""},
                                           BadReference{"a path for a name", R"({"name": "P", "map": "../maps/place"})",
                                                        "'map' expects the name of a map under assets/maps"},
                                           BadReference{"missing map", R"({"name": "P", "map": "nowhere"})",
                                                        "object 'P': no map 'nowhere' at"}));

}  // namespace

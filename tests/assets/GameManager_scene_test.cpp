// The gameplay scene file: written by its generator, and holding what the
// level flow controller and the mission script address in every level.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/animation/animator.h"
#include "engine/path/path_follower.h"
#include "engine/physics/collider.h"
#include "engine/ui/picture.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Guidance.h"
#include "game/gameplay/Player.h"
#include "tests/support/test_engine.h"

namespace {

const std::filesystem::path kScene = std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json";

// The scene as a level starts: the level flow controller has switched on
// level root `level` and the first bus.
std::unique_ptr<engine::Engine> start_level(int level) {
  // Both are statics that outlive an engine, so they are set before the load; otherwise a test
  // would start with the level or bus an earlier one left behind.
  game::LevelSelection::levelno = level;
  game::Garage::_index = 0;
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(kScene);
  // The level flow controller acts during this frame, so the tests see the level already switched
  // on.
  testing_support::run_frames(*e, 1);
  return e;
}

// Needs a loaded scene that holds a GameManager object with its component, since the result is a
// plain reference.
game::GameManager& manager(engine::Engine& e) { return *e.find("GameManager")->get_component<game::GameManager>(); }

// Collects the tags of trigger colliders at or below root by climbing from each object through its
// parents. A multiset keeps duplicates, so a volume placed twice counts as 2 and fails a check for
// exactly one.
std::multiset<std::string> volume_tags(engine::Object& root) {
  std::multiset<std::string> tags;
  root.scene().for_each_object([&](engine::Object& o) {
    for (engine::Object* p = &o; p != nullptr; p = p->parent())
      if (p == &root) {
        if (auto* c = o.get_component<engine::Collider>(); c != nullptr && c->trigger) tags.insert(o.tag());
        break;
      }
  });
  return tags;
}

// Counts solid colliders tagged "health" at or below root; triggers with that tag are left out.
// The parent loop needs no break, because root can appear only once on the way up.
int hazards(engine::Object& root) {
  int n = 0;
  root.scene().for_each_object([&](engine::Object& o) {
    if (o.tag() != "health") return;
    auto* c = o.get_component<engine::Collider>();
    for (engine::Object* p = &o; p != nullptr; p = p->parent())
      if (p == &root) n += c != nullptr && !c->trigger;
  });
  return n;
}

TEST(GameplayScene, IsWhatItsGeneratorWrites) {
  // The generator runs in its check mode, and a non-zero status means the committed scene and the
  // generator disagree.
  const std::string command =
      "python3 '" + std::string(BUSLINE_ASSETS_DIR) + "/../scripts/make_gameplay_scene.py' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 scripts/make_gameplay_scene.py and commit the scene";
}

TEST(GameplayScene, ListsHoldEveryEntryThePartsAddress) {
  auto e = start_level(0);
  auto& gm = manager(*e);
  EXPECT_EQ(gm.Panel.size(), 3);
  EXPECT_EQ(gm.Levels.size(), 10);
  EXPECT_EQ(gm.Firework.size(), 10);
  EXPECT_EQ(gm.Startpos.size(), 10);
  EXPECT_EQ(gm.vehicles.size(), 6);
  EXPECT_EQ(gm.mirror.size(), 6);
  for (int bus = 0; bus < 6; ++bus) {
    SCOPED_TRACE(bus);
    auto* player = gm.vehicles[bus].get_component<game::Player>();
    // An assertion, not an expectation, because the lines below dereference player.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Man.size(), 61);
    EXPECT_EQ(player->INS.size(), 8);
    EXPECT_EQ(player->arrow.size(), 35);
    EXPECT_EQ(player->ticket.size(), 2);
    EXPECT_EQ(player->Panel.size(), 5);
    // Compares addresses: each bus must point back to this very manager.
    EXPECT_EQ(&player->game.get(), &gm);
    // The right size does not prove that the entries lead anywhere, so each one is resolved and
    // must not be null.
    for (int i = 0; i < 61; ++i) EXPECT_NE(player->Man.raw(static_cast<std::size_t>(i)), nullptr) << i;
    for (int i = 0; i < 35; ++i) EXPECT_NE(player->arrow.raw(static_cast<std::size_t>(i)), nullptr) << i;
  }
  // The animations the script starts by enabling them wait, switched off.
  auto& bus = *gm.vehicles[0].get_component<game::Player>();
  for (auto* a :
       {&bus.cubecamera, &bus.Barriers, &bus.baril5, &bus.baril6, &bus.WADoor, &bus.bridges, &bus.cargoship, &bus.tool})
    EXPECT_FALSE(a->get().enabled()) << a->field();
}

TEST(GameplayScene, EachLevelHasItsVolumesHazardsGoalAndRoute) {
  // Volumes the names tie to one level only, and each level's goal.
  const std::map<std::string, int> only_in = {{"Pick", 0}, {"pick1", 0},  {"com2", 2}, {"com3", 3},
                                              {"toll", 4}, {"bridge", 7}, {"toll1", 9}};
  const char* goal[10] = {"com", "com", "com2", "com3", "com4", "com", "com", "com", "com", "com4"};
  // Only level index 0 is started; the loop inspects the other roots in the same scene without
  // starting their levels.
  auto e = start_level(0);
  auto& gm = manager(*e);
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    engine::Object& root = gm.Levels[level];
    const auto tags = volume_tags(root);
    EXPECT_EQ(tags.count(goal[level]), 1u);
    // Checks both directions: "toll" must occur exactly once under index 4 and not at all under
    // the other nine.
    for (const auto& [tag, home] : only_in) EXPECT_EQ(tags.count(tag), level == home ? 1u : 0u) << tag;
    EXPECT_GE(hazards(root), 3);
    auto* guidance = root.get_component<game::Guidance>();
    ASSERT_NE(guidance, nullptr);
    // Stops before size() - 1 is used as an index, which would be out of range for an empty list.
    ASSERT_FALSE(guidance->goals.empty());
    EXPECT_EQ(guidance->goals[guidance->goals.size() - 1].tag(), goal[level]) << "the way ends at the level's end";
    EXPECT_NE(root.find("Goal/Text"), nullptr);
  }
}

TEST(GameplayScene, WalkersStandStillAndWalkOnTheirFlag) {
  struct Walkers {
    int level;
    std::vector<int> figures;
    const char* flag;
  };
  for (const Walkers& w : {Walkers{0, {0, 1, 2, 3, 4, 7, 8, 9, 10}, "Walk"}, Walkers{1, {16, 17, 18, 19}, "walak"},
                           Walkers{3, {31, 32, 33}, "walka"}}) {
    // A fresh engine per entry, because the level is chosen before the scene loads.
    auto e = start_level(w.level);
    auto& player = *manager(*e).vehicles[0].get_component<game::Player>();
    for (int n : w.figures) {
      SCOPED_TRACE("Man " + std::to_string(n));
      engine::Object& figure = player.Man[n];
      auto* path = figure.get_component<engine::PathFollower>();
      auto* animator = figure.get_component<engine::Animator>();
      ASSERT_NE(path, nullptr);
      ASSERT_NE(animator, nullptr);
      // The figure must stand still before its flag is set, so this check has to come first.
      EXPECT_EQ(path->speed, 0.0f);
      animator->set_bool(w.flag, true);
      // No frame runs after set_bool, so the animator must switch at once. The clip carries the
      // same name as the flag, and the spelling differs between levels, so the strings must match
      // the scene exactly.
      EXPECT_EQ(animator->playing(), w.flag);
    }
  }
}

}  // namespace

namespace {

// The HUD's hearts and coin, and the driving controls, are drawn pictures,
// not plain boxes of colour.
TEST(GameplayScene, TheHudsIconsAndTheDrivingControlsAreDrawnFromPictures) {
  auto e = start_level(0);
  for (const char* icon : {"Canvas/HUD/Hearts/Heart0", "Canvas/HUD/Hearts/Heart1", "Canvas/HUD/Hearts/Heart2",
                           "Canvas/HUD/Coins/Coin", "Canvas/DrivingControls/Gas", "Canvas/DrivingControls/Brake",
                           "Canvas/DrivingControls/Steering/Left", "Canvas/DrivingControls/Steering/Right",
                           "Canvas/DrivingControls/Speedometer", "Canvas/DrivingControls/Horn/Icon"}) {
    const engine::Object* o = e->find(icon);
    // Each path names the object through its parents, so moving or renaming an icon in the scene
    // ends the test here.
    ASSERT_NE(o, nullptr) << icon;
    const auto* picture = o->get_component<engine::Picture>();
    ASSERT_NE(picture, nullptr) << icon;
    // Checked apart from the file test below: an empty name would leave the path at the pictures
    // folder itself, which exists, and that test would pass.
    EXPECT_FALSE(picture->image.empty()) << icon;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(BUSLINE_ASSETS_DIR) / "pictures" / picture->image))
        << icon << ": " << picture->image;
  }
}

}  // namespace

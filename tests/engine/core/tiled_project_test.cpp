// The Tiled project beside the maps: made from the field tables, so it types
// every component's fields with a new component's defaults, and the committed
// file is the one they make.

#include "engine/core/tiled_project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine_api.h"
#include "engine/core/json_document.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "tests/support/test_engine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProject = fs::path(BUSLINE_ASSETS_DIR) / "maps" / "busline.tiled-project";

std::string made() { return engine::tiled_project(testing_support::make_test_engine()->types()); }

// The member `field` of the class `type` in the project; null when absent.
std::optional<engine::JsonValue> member(const engine::JsonDocument& doc, std::string_view type,
                                        std::string_view field) {
  const auto types = doc.root().find("propertyTypes");
  for (const engine::JsonValue t : *types) {
    if (t.find("name")->text() != type) continue;
    const auto members = t.find("members");
    for (const engine::JsonValue m : *members)
      if (m.find("name")->text() == field) return m;
  }
  return std::nullopt;
}

TEST(TiledProject, TheCommittedProjectIsTheOneTheFieldTablesMake) {
  const std::string text = made();
  if (std::getenv("BUSLINE_WRITE_TILED_PROJECT")) {
    std::ofstream(kProject, std::ios::binary | std::ios::trunc) << text;
    GTEST_SKIP() << "wrote " << kProject;
  }
  std::ifstream in(kProject, std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == text)
      << kProject << " is stale: a component's fields changed. Write it again with\n"
      << "  BUSLINE_WRITE_TILED_PROJECT=1 build/release/busline_tests --gtest_filter=TiledProject.*";
}

TEST(TiledProject, MembersAreTypedWithTheDefaultsOfANewComponent) {
  const engine::JsonDocument doc = engine::JsonDocument::parse(made());
  const auto friction = member(doc, "BoxCollider", "friction");
  ASSERT_TRUE(friction);
  EXPECT_EQ(friction->find("type")->text(), "float");
  EXPECT_FLOAT_EQ(static_cast<float>(friction->find("value")->number()), engine::BoxCollider{}.friction);
  const auto depth = member(doc, "Camera", "depth");
  ASSERT_TRUE(depth);
  EXPECT_EQ(depth->find("type")->text(), "int");
  EXPECT_EQ(depth->find("value")->integer(), engine::Camera{}.depth);
  const auto trigger = member(doc, "BoxCollider", "trigger");
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->find("type")->text(), "bool");
  EXPECT_FALSE(trigger->find("value")->boolean());
  const auto follow = member(doc, "Camera", "follow");  // an object's path
  ASSERT_TRUE(follow);
  EXPECT_EQ(follow->find("type")->text(), "string");
  EXPECT_EQ(follow->find("value")->text(), "");
  // Pairs and lists stay as the class property holds them: Tiled cannot type them.
  EXPECT_FALSE(member(doc, "BoxCollider", "size"));
  EXPECT_FALSE(member(doc, "PathFollower", "waypoints"));
}

}  // namespace

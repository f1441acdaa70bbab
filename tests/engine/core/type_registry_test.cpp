#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

// Every field of every type the game registers is found by its name, and a
// name no field has finds none.
TEST(TypeInfo, FindsEachFieldByItsName) {
  const auto e = testing_support::make_test_engine();
  const engine::TypeRegistry& types = e->types();
  int fields = 0;
  for (const std::string& name : types.names()) {
    const engine::TypeInfo& type = *types.find(name);
    for (const auto& field : type.fields) {
      const engine::FieldInfo* found = type.find_field(field.name);
      ASSERT_NE(found, nullptr) << name << "." << field.name;
      EXPECT_EQ(found->name, field.name);
      ++fields;
    }
    EXPECT_EQ(type.find_field("noSuchField"), nullptr) << name;
    EXPECT_EQ(type.find_field(""), nullptr) << name;
  }
  EXPECT_GT(fields, 100);
}

// A type that gains a field after a lookup finds the new one too.
TEST(TypeInfo, FindsAFieldAddedAfterALookup) {
  engine::TypeInfo type;
  type.fields.push_back({"speed", {}, {}, {}, {}});
  ASSERT_NE(type.find_field("speed"), nullptr);
  EXPECT_EQ(type.find_field("colour"), nullptr);
  for (const char* name : {"colour", "size", "layer", "depth", "zoom"}) type.fields.push_back({name, {}, {}, {}, {}});
  ASSERT_NE(type.find_field("colour"), nullptr);
  EXPECT_EQ(type.find_field("colour")->name, "colour");
  EXPECT_EQ(type.find_field("speed"), &type.fields[0]);
}

}  // namespace

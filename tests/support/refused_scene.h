#pragma once
// A scene written in a test that the engine must refuse, and what its error
// must say. Header-only: the benchmarks share the support library without
// GoogleTest.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/field_reader.h"
#include "engine/core/run_error.h"
#include "tests/support/test_engine.h"

namespace testing_support {

// Loads `text` as the scene file `name`.json into a new engine; the load must
// be refused, and its error name that file, the object `object` ('Bus') and
// `named`, with a broken scene's exit code.
inline void expect_refused_scene(std::string_view text, const std::string& name, std::string_view object,
                                 std::string_view named) {
  auto e = make_test_engine();
  try {
    load_scene_text(*e, text, name);
    ADD_FAILURE() << text << " loaded";
  } catch (const engine::SceneLoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(name + ".json"), std::string::npos) << message;
    EXPECT_NE(message.find(object), std::string::npos) << message;
    EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_EQ(error.exit_code(), engine::kExitBrokenScene);
  }
}

}  // namespace testing_support

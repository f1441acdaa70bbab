/*
 * Builds headless engines through the app's own factory and feeds them scene text by way of a
 * short-lived file.
 */
#include "tests/support/test_engine.h"

#include <fstream>

#include "app/app.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

std::unique_ptr<engine::Engine> make_test_engine(const std::filesystem::path& data_dir) {
  app::AppOptions options;
  options.headless = true;
  options.assets_dir = BUSLINE_ASSETS_DIR;
  options.data_dir = data_dir;
  return app::make_engine(options);
}

void load_scene_text(engine::Engine& e, std::string_view text, const std::string& name) {
  const TempFolder folder("scene");
  const auto file = folder / (name + ".json");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(file) << text;
  e.load_scene_file_now(file);
}

}  // namespace testing_support

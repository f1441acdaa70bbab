#include "tests/support/test_engine.h"

#include "app/app.h"

namespace testing_support {

std::unique_ptr<engine::Engine> make_test_engine(const std::filesystem::path& data_dir) {
  app::AppOptions options;
  options.headless = true;
  options.assets_dir = BUSLINE_ASSETS_DIR;
  options.data_dir = data_dir;
  return app::make_engine(options);
}

}  // namespace testing_support

/*
 * Runs the game unless reading the options already ended it.
 */
#include "app/app.h"

int main(int argc, char** argv) {
  const auto parsed = app::parse_options(argc, argv);
  if (parsed.exit_code) return *parsed.exit_code;
  return app::run(parsed.options);
}

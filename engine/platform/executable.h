#pragma once

#include <filesystem>

namespace engine {

// The folder of the running executable, or empty where the system cannot say
// (the browser).
std::filesystem::path executable_dir();

}  // namespace engine

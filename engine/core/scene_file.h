#pragma once
// Reading the JSON of a scene file or the scene list, with the limits that
// keep a damaged file from exhausting the stack or memory.

#include <filesystem>
#include <string_view>

#include "engine/core/json_document.h"

namespace engine {

// Throws SceneLoadError naming the file; `missing` says what to do when the
// file is not there. Texts are at most `text_bytes` long.
inline constexpr std::size_t kSceneTextBytes = 10000;
JsonDocument read_scene_json(const std::filesystem::path& file, std::string_view missing,
                             std::size_t text_bytes = kSceneTextBytes);

}  // namespace engine

/*
 * Looks up text values by section and key in the app's JSON settings file. Each lookup goes
 * through a cache of parsed documents keyed by file path, and every failure, from an unreadable
 * file to a missing key, is thrown as an AppSettingsError.
 */
#include "engine/platform/app_settings.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/platform/assets.h"

namespace engine {

namespace {

using nlohmann::json;

// Read once per assets folder; the folder only changes in tests.
const json& app_file(const std::filesystem::path& file) {
  static std::map<std::filesystem::path, json> read;
  if (auto found = read.find(file); found != read.end()) return found->second;
  std::ifstream in(file);
  if (!in) throw AppSettingsError(file.string() + ": cannot open the app's settings file; it belongs in assets/");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw AppSettingsError(file.string() + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object()) throw AppSettingsError(file.string() + ": expects {\"section\": {\"key\": \"value\"}}");
  // Reached only by a well-formed document, so a failed read is tried again on the next call.
  // References into a std::map survive later insertions, which keeps the returned one valid.
  return read.emplace(file, std::move(doc)).first->second;
}

}  // namespace

std::string app_setting(std::string_view section, std::string_view key) {
  const std::filesystem::path file = assets_dir() / "app.json";
  const json& doc = app_file(file);
  const std::string where = std::string(section) + "." + std::string(key);
  const auto s = doc.find(section);
  if (s == doc.end() || !s->is_object())
    throw AppSettingsError(file.string() + ": no section '" + std::string(section) + "'; add it with '" + where + "'");
  const auto value = s->find(key);
  // An empty text passes; a number or null does not.
  if (value == s->end() || !value->is_string())
    throw AppSettingsError(file.string() + ": '" + where + "' is missing or not a text; add it");
  return value->get<std::string>();
}

}  // namespace engine

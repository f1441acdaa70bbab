/*
 * Reads and writes one settings key that says whether the window opens fullscreen. Reading falls
 * back to windowed in every doubtful case, and reports a value that is present but unusable
 * without rewriting it.
 */
#include "engine/render/fullscreen_choice.h"

#include <string>

#include "engine/core/diagnostics.h"
#include "engine/storage/settings_store.h"

namespace engine {

namespace {

void report_damage(const SettingsStore& settings, Diagnostics& diagnostics, const std::string& found) {
  const std::string where = settings.file().empty() ? "the settings store" : settings.file().string();
  diagnostics.report(where + ": '" + std::string(kFullscreenKey) + "' is " + found +
                     ", not 0 or 1; the window opens windowed (F11 or Alt+Enter chooses again)");
}

}  // namespace

bool kept_fullscreen_choice(const SettingsStore& settings, Diagnostics& diagnostics) {
  if (!settings.has_key(kFullscreenKey)) return false;
  // Text is looked for before the number, so the report can quote what was found, limited by the
  // 40 passed to echoed().
  if (const auto text = settings.get_string(kFullscreenKey)) {
    report_damage(settings, diagnostics, "the text '" + echoed(*text, 40) + "'");
    return false;
  }
  const auto value = settings.get_int(kFullscreenKey);
  // Exactly 1 means fullscreen; a 2 is reported rather than taken as true.
  if (value == 0 || value == 1) return value == 1;
  report_damage(settings, diagnostics, std::to_string(value));
  return false;
}

void keep_fullscreen_choice(SettingsStore& settings, bool fullscreen) {
  settings.set_int(kFullscreenKey, fullscreen ? 1 : 0);
}

}  // namespace engine

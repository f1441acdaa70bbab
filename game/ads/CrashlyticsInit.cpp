#include "game/ads/CrashlyticsInit.h"

#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/error_log.h"
#include "engine/core/type_registry.h"
#include "sdk/crash/crash_reporting.h"

namespace game {

void CrashlyticsInit::on_start() {
  // The continuation runs on the service's worker thread: it touches nothing
  // of the game but the error log and the reporting service, which both
  // outlive every check.
  sdk::crash::CrashReporting& reporting = sdk::crash::CrashReporting::of(engine());
  engine::ErrorLog& errors = engine().errors();
  reporting.check_and_fix_dependencies().continue_with(
      [&reporting, &errors](const sdk::crash::Task<sdk::crash::DependencyStatus>& task) {
        const sdk::crash::DependencyStatus status = task.result();
        if (status != sdk::crash::DependencyStatus::Available) {
          errors.write("Could not resolve all crash reporting dependencies: " +
                       std::string(sdk::crash::status_name(status)));
          return;
        }
        reporting.default_app();
        reporting.set_report_uncaught_exceptions_as_fatal(true);
      });
}

void CrashlyticsInit::describe(engine::TypeRegistry& types) { types.add<CrashlyticsInit>("CrashlyticsInit"); }

}  // namespace game

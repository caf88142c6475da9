/*
 * Asks the analytics service whether its dependencies are present and starts the default app only
 * on a positive answer. Any other status is logged and the app is not started from here.
 */
#include "game/services/crash_reporting.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"

namespace game {

void CrashReporting::Start() {
  engine::Analytics& analytics = engine::Analytics::Current();
  analytics.SetCrashReportLogLevel(kErrorsOnly);
  // The answer is requested on the main thread and may come late; the weak handle turns it into a
  // no-op once the component is destroyed.
  analytics.CheckDependencies(
      [self = engine::Ref<CrashReporting>(this)](engine::DependencyStatus status) {
        if (CrashReporting* reporting = self.get()) reporting->OnDependencies(status);
      },
      engine::ContinuationThread::Main);
}

void CrashReporting::OnDependencies(engine::DependencyStatus status) {
  if (status == engine::DependencyStatus::Available) {
    engine::Analytics::Current().StartDefaultApp();
  } else {
    engine::Log::Error("Could not resolve all crash report dependencies: " + std::string(engine::ToString(status)));
  }
}

}  // namespace game

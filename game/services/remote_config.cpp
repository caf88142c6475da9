/*
 * Brings remote settings into the game in stages: dependency check, fetch, then activation. The
 * event flags are copied right after the fetch is requested, from whatever configuration is active
 * at that moment. Values activated when the fetch ends are not copied here; they reach the flags
 * the next time ShowData runs. Both callbacks hold weak handles, so an answer after destruction is
 * ignored.
 */
#include "game/services/remote_config.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/core/progress_manager.h"

namespace game {

void RemoteConfig::Start() {
  engine::Analytics::Current().CheckDependencies(
      [self = engine::Ref<RemoteConfig>(this)](engine::DependencyStatus status) {
        if (RemoteConfig* config = self.get()) config->OnDependencies(status);
      },
      engine::ContinuationThread::Main);
}

void RemoteConfig::OnDependencies(engine::DependencyStatus status) {
  // Stored before the test, so a failed check can be read from the field too.
  dependencyStatus = status;
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Error("Could not resolve all remote configuration dependencies: " +
                       std::string(engine::ToString(status)));
    return;
  }
  engine::RemoteConfig& service = engine::RemoteConfig::Current();
  // No defaults: a key never fetched reads as false, empty or 0.
  service.SetDefaults({});
  service.FetchAsync(0.0, [self = engine::Ref<RemoteConfig>(this)](engine::TaskOutcome outcome) {
    if (RemoteConfig* config = self.get()) config->OnFetched(outcome);
  });
  // Before the fetch is activated: the flags of this launch are those of an earlier one.
  ShowData();
}

// Reads only the active configuration and can be called again at any time to refresh the flags.
// Without a ProgressManager it warns and changes nothing.
void RemoteConfig::ShowData() {
  ProgressManager* progress = ProgressManager::Instance();
  if (progress == nullptr) {
    engine::Log::Warning("RemoteConfig: no settings holder for the event flags");
    return;
  }
  const engine::RemoteConfig& service = engine::RemoteConfig::Current();
  progress->event_april_fools = service.GetValue(kAprilFools).BooleanValue();
  progress->event_sasti_qev = service.GetValue(kSastiQev).BooleanValue();
}

void RemoteConfig::OnFetched(engine::TaskOutcome outcome) {
  engine::RemoteConfig& service = engine::RemoteConfig::Current();
  // The switch only writes the log; whether to activate is decided after it, from the service's
  // own fetch status.
  switch (outcome) {
    case engine::TaskOutcome::Canceled: engine::Log::Info("Fetch canceled."); break;
    case engine::TaskOutcome::Faulted:
      // No source is how a desktop build runs: say what is missing rather than an error.
      if (service.info().failureReason == engine::RemoteConfig::kNoSourceReason) {
        engine::Log::Info("remote configuration: no source set (" + std::string(engine::RemoteConfig::kSourceSetting) +
                          "); using defaults");
      } else {
        engine::Log::Info("Fetch encountered an error.");
      }
      break;
    case engine::TaskOutcome::Completed: engine::Log::Info("Fetch completed successfully!"); break;
  }
  // Activation is requested only when the last fetch succeeded, so after a failure the
  // configuration already active stays in use.
  if (service.info().lastFetchStatus == engine::FetchStatus::Success) service.ActivateAsync();
}

}  // namespace game

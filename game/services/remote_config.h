#pragma once
// Fetches and activates the remote values at launch and copies the event flags that
// were active when the launch began into the settings holder.

#include "engine/core/component.h"
#include "engine/platform/analytics.h"
#include "engine/platform/remote_config.h"

namespace game {

class RemoteConfig : public engine::Component {
 public:
  // Every remote-configuration key of the game.
  static constexpr const char* kAprilFools = "event_april_fools";
  static constexpr const char* kSastiQev = "event_sasti_qev";
  static constexpr const char* kDiscordUrl = "url_discord";
  static constexpr const char* kForceUpdate = "force_update";
  static constexpr const char* kCurrentVersion = "current_version";
  static constexpr const char* kPreviousVersion = "previous_version";
  static constexpr const char* kNews = "news_1";
  static constexpr const char* kMaxPing = "max_ping_allowed";
  static constexpr const char* kLagComp = "use_lag_comp";

  /// The last dependency status the check reported.
  engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;

  void Start() override;

  /// Copies the event flags from the active configuration into the settings holder.
  void ShowData();

 private:
  void OnDependencies(engine::DependencyStatus status);
  void OnFetched(engine::TaskOutcome outcome);
};

}  // namespace game

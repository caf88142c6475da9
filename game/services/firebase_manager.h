#pragma once
// Analytics on the bootstrap object: the login and level-start events, free events, and
// the two remote values the match reads.

#include <memory>
#include <string_view>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/analytics.h"
#include "engine/platform/dispatch_queue.h"

namespace game {

class FirebaseManager : public engine::Component {
 public:
  // Remote-configuration keys of the match.
  static constexpr const char* kMaxPingKey = "max_ping_allowed";
  static constexpr const char* kLagCompKey = "use_lag_comp";

  static FirebaseManager* Instance();

  /// The analytics service once its dependencies are known to be there; null before.
  engine::Analytics* app = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Sends the level-start event for the map this client's new room plays.
  void LogLoadedLevel(int mapId, std::string_view mapName);
  /// Sends an event with one text parameter.
  void LogEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);
  /// The ping limit for lag compensation, clamped into the 32-bit range.
  int GetMaxPing() const;
  /// Whether lag compensation is on.
  bool GetLC() const;

 private:
  void OnDependencies(engine::DependencyStatus status);

  engine::Ref<FirebaseManager> self_;
  std::shared_ptr<engine::DispatchQueue> queue_;
};

}  // namespace game

#pragma once
// Push messages on the bootstrap object: each one received becomes a local notification,
// and only the newest stays pending.

#include <string>

#include "engine/core/component.h"
#include "engine/platform/push_messaging.h"

namespace game {

class CouldMessaging : public engine::Component {
 public:
  // The game's notification channel.
  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kChannelName = "Default Channel";
  static constexpr const char* kChannelDescription = "Generic notifications";
  /// Real seconds from a message's arrival to its notification.
  static constexpr double kFireDelaySeconds = 1.0;

  void Start() override;

  /// A registration token arrived; it is not stored.
  void OnTokenReceived(const std::string& token);
  /// A push message arrived: it replaces any pending notification.
  void OnMessageReceived(const engine::PushMessage& message);
};

}  // namespace game

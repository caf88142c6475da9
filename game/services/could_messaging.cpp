/*
 * Relays push messages to the player as local notifications. Start hands the push service two
 * handlers and registers the channel that the notifications are sent on. From then on the service
 * drives the component, and each message passes through OnMessageReceived.
 */
#include "game/services/could_messaging.h"

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/local_notifications.h"

namespace game {

void CouldMessaging::Start() {
  // The service keeps the handlers after this component is gone: they hold a weak handle.
  engine::PushMessaging& push = engine::PushMessaging::Current();
  const engine::Ref<CouldMessaging> self(this);
  push.SetTokenReceivedHandler([self](const std::string& token) {
    if (CouldMessaging* messaging = self.get()) messaging->OnTokenReceived(token);
  });
  push.SetMessageReceivedHandler([self](const engine::PushMessage& message) {
    if (CouldMessaging* messaging = self.get()) messaging->OnMessageReceived(message);
  });
  engine::NotificationChannel channel;
  channel.id = kChannelId;
  channel.name = kChannelName;
  channel.description = kChannelDescription;
  channel.importance = engine::NotificationImportance::High;
  engine::LocalNotifications::Current().RegisterChannel(channel);
}

// The token is left out of the log as well; only its arrival is recorded.
void CouldMessaging::OnTokenReceived(const std::string&) { engine::Log::Info("Received a registration token"); }

void CouldMessaging::OnMessageReceived(const engine::PushMessage& message) {
  engine::Log::Info("Received a new message from: " + message.from);
  engine::Notification notification;
  notification.title = message.notificationTitle;
  notification.text = message.notificationBody;
  notification.fireAfterSeconds = kFireDelaySeconds;
  engine::LocalNotifications& notifications = engine::LocalNotifications::Current();
  // The first send yields an id whose status can be queried. If it is reported as scheduled,
  // everything pending is cancelled, which includes this one, so it has to be sent a second time.
  // With id 0 or another status, nothing is cancelled or resent.
  const int id = notifications.SendNotification(notification, kChannelId);
  if (id != 0 && notifications.CheckScheduledNotificationStatus(id) == engine::NotificationStatus::Scheduled) {
    // Only the newest message stays pending.
    notifications.CancelAllNotifications();
    notifications.SendNotification(notification, kChannelId);
  }
}

}  // namespace game

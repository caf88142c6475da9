/*
 * Tracks sent notifications from Scheduled to Delivered. SendNotification stamps a due time,
 * OnFrameEnd compares it with the engine's clock, and the cancel methods erase entries by id or
 * status. Shown entries are also copied to a history that cancelling leaves alone.
 */
#include "engine/platform/local_notifications.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  for (auto& c : channels_) {
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  }
  channels_.push_back(channel);
}

// The pointer leads into channels_, so registering a new channel may invalidate it.
const NotificationChannel* LocalNotifications::FindChannel(std::string_view id) const {
  for (const auto& c : channels_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

int LocalNotifications::SendNotification(const Notification& notification, std::string_view channelId) {
  if (FindChannel(channelId) == nullptr) {
    engine_.log().Append(LogLevel::Warning, "Notifications: unknown channel \"" + std::string(channelId) + "\"");
    return 0;
  }
  Entry entry;
  entry.id = nextId_++;
  entry.channelId = std::string(channelId);
  entry.notification = notification;
  // Negative delays become 0, as do NaN and infinity; an infinite one would never come due.
  const double delay = std::isfinite(notification.fireAfterSeconds) ? std::max(0.0, notification.fireAfterSeconds) : 0.0;
  entry.due = engine_.RealtimeSinceStartup() + delay;
  entries_.push_back(std::move(entry));
  return entries_.back().id;
}

NotificationStatus LocalNotifications::CheckScheduledNotificationStatus(int id) const {
  for (const auto& e : entries_) {
    if (e.id == id) return e.status;
  }
  // A cancelled id reads the same as one never issued, since cancelling erases the entry.
  return NotificationStatus::Unknown;
}

void LocalNotifications::CancelNotification(int id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void LocalNotifications::CancelAllScheduledNotifications() {
  std::erase_if(entries_, [](const Entry& e) { return e.status == NotificationStatus::Scheduled; });
}

void LocalNotifications::CancelAllDisplayedNotifications() {
  std::erase_if(entries_, [](const Entry& e) { return e.status == NotificationStatus::Delivered; });
}

void LocalNotifications::CancelAllNotifications() { entries_.clear(); }

void LocalNotifications::OnFrameEnd() {
  const double now = engine_.RealtimeSinceStartup();
  for (auto& e : entries_) {
    // Sent at 10.0 with a delay of 2.5, an entry is passed over at 12.4 and shown at the first
    // frame end from 12.5 on. Delivered entries are skipped, so each is shown once.
    if (e.status != NotificationStatus::Scheduled || now < e.due) continue;
    // Set before the copy, so the history entry reads Delivered too.
    e.status = NotificationStatus::Delivered;
    history_.push_back(e);
    engine_.log().Append(LogLevel::Info, "Notification shown: " + e.notification.title);
  }
}

}  // namespace engine

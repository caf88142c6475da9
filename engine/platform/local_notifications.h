#pragma once
// Stand-in for the device's local notifications: channels, notifications scheduled on
// real time, cancelling and status. A notification that comes due is shown as a log line.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

/// How loudly a channel interrupts; the values are the platform's scale.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  /// Real seconds from sending until it is shown.
  double fireAfterSeconds = 0.0;
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

class LocalNotifications : public EngineModule {
 public:
  struct Entry {
    int id = 0;
    std::string channelId;
    Notification notification;
    double due = 0.0;  ///< real seconds since start
    NotificationStatus status = NotificationStatus::Scheduled;
  };

  explicit LocalNotifications(Engine& engine) : engine_(engine) {}

  static LocalNotifications& Current() { return Engine::Current().Module<LocalNotifications>(); }

  /// Adds or replaces the channel of that id.
  void RegisterChannel(const NotificationChannel& channel);
  const NotificationChannel* FindChannel(std::string_view id) const;
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  /// Schedules a notification on a registered channel and returns its id (from 1);
  /// 0 and a log line for an unknown channel.
  int SendNotification(const Notification& notification, std::string_view channelId);
  NotificationStatus CheckScheduledNotificationStatus(int id) const;
  void CancelNotification(int id);
  void CancelAllScheduledNotifications();
  void CancelAllDisplayedNotifications();
  void CancelAllNotifications();

  /// Scheduled and shown notifications still present, in sending order.
  const std::vector<Entry>& notifications() const { return entries_; }
  /// Every notification shown so far, cancelled ones included.
  const std::vector<Entry>& shownHistory() const { return history_; }

  void OnFrameEnd() override;

 private:
  Engine& engine_;
  std::vector<NotificationChannel> channels_;
  std::vector<Entry> entries_;
  std::vector<Entry> history_;
  int nextId_ = 1;
};

}  // namespace engine

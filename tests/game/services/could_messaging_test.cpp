// Push messages become one pending local notification on the game's channel.

#include "game/services/could_messaging.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "booted_services.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/push_messaging.h"

namespace game {
namespace {

// Boots the bootstrap scene, hands push messages to the platform service and reads back which
// local notification became pending from them. A message turns into a notification when a frame
// runs on the main thread, so the tests step the harness between Deliver and their checks.
// Anything the launch is meant to find, such as a stored token, has to be set before Boot.
struct Push : ::testing::Test, testing::BootedServices {
  engine::LocalNotifications& notes() { return engine::LocalNotifications::Current(); }
  static engine::PushMessage Message(const char* title) {
    engine::PushMessage message;
    message.from = "sender-1";
    message.notificationTitle = title;
    message.notificationBody = "body";
    return message;
  }
};

TEST_F(Push, ChannelIsRegisteredAsTheGameNeeds) {
  Boot();
  const engine::NotificationChannel* channel = notes().FindChannel("channel_id");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->name, "Default Channel");
  EXPECT_EQ(channel->description, "Generic notifications");
  EXPECT_EQ(channel->importance, engine::NotificationImportance::High);
  EXPECT_FALSE(channel->canBypassDnd || channel->canShowBadge || channel->enableLights || channel->enableVibration);
}

TEST_F(Push, TwoMessagesLeaveOnlyTheSecondPending) {
  Boot();
  engine::PushMessaging::Current().Deliver(Message("first"));
  h.Step(1, testing::kServiceFrame);
  // 0.3 s is well inside the 1 s delay of the first notification, so it is still pending when the
  // second message arrives and has to be replaced.
  h.StepSeconds(0.3, testing::kServiceFrame);
  engine::PushMessaging::Current().Deliver(Message("second"));
  h.Step(1, testing::kServiceFrame);

  ASSERT_EQ(notes().notifications().size(), 1u);
  const auto& pending = notes().notifications()[0];
  EXPECT_EQ(pending.notification.title, "second");
  EXPECT_EQ(pending.channelId, "channel_id");
  EXPECT_EQ(pending.status, engine::NotificationStatus::Scheduled);
  EXPECT_DOUBLE_EQ(pending.notification.fireAfterSeconds, 1.0);
  EXPECT_TRUE(pending.notification.smallIcon.empty());
  EXPECT_TRUE(h.Logged("Received a new message from: sender-1"));

  // 1.5 s passes the delay of 1 s. One entry in the history shows that the first notification was
  // withdrawn and not merely shown earlier.
  h.StepSeconds(1.5, testing::kServiceFrame);
  ASSERT_EQ(notes().shownHistory().size(), 1u);
  EXPECT_EQ(notes().shownHistory()[0].notification.title, "second");
}

TEST_F(Push, MessageFromAnotherThreadWaitsForTheMainThread) {
  Boot();
  engine::PushMessaging& push = engine::PushMessaging::Current();
  // Joining at once means the delivery is over before the next check, so the empty list comes from
  // the wait for a frame and not from a slow thread.
  std::thread([&push] { push.Deliver(Message("late")); }).join();
  EXPECT_TRUE(notes().notifications().empty());
  h.Step(1, testing::kServiceFrame);
  EXPECT_EQ(notes().notifications().size(), 1u);
}

TEST_F(Push, TokenIsNotLogged) {
  engine::AppSettings::Current().Set(engine::PushMessaging::kTokenSetting, "tok-secret-123");
  Boot();
  h.Step(2, testing::kServiceFrame);
  EXPECT_TRUE(h.Logged("Received a registration token"));
  // The token is searched for as a part of every line, so it may not appear inside a longer
  // message either.
  for (const auto& line : h.logLines()) EXPECT_EQ(line.text.find("tok-secret-123"), std::string::npos);
}

}  // namespace
}  // namespace game

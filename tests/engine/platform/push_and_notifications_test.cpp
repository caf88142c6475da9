/*
 * Exercises push messages and local notifications on a stepped clock. Tokens and messages reach
 * their handlers when the harness steps, whether a message was delivered by a call, possibly on
 * another thread, or dropped as a file in the inbox folder. Notifications need a registered
 * channel, get an id when sent, and move from scheduled to delivered once their delay has passed.
 * One test joins the two services by sending a notification from within the message handler.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/local_notifications.h"
#include "engine/platform/push_messaging.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(PushMessaging, TheTokenArrivesOnceAtTheDispatchPoint) {
  std::vector<std::string> tokens;
  testing::Harness h;
  auto& push = PushMessaging::Current();
  push.SetTokenReceivedHandler([&](const std::string& t) { tokens.push_back(t); });
  EXPECT_TRUE(tokens.empty());
  // Three frames, not one, so that a token repeated on a later frame would show up as an extra
  // entry.
  h.Step(3);
  EXPECT_EQ(tokens, (std::vector<std::string>{"local-push-token"}));
}

TEST(PushMessaging, NoTokenWhileRegistrationIsOff) {
  std::vector<std::string> tokens;
  testing::Harness h;
  auto& push = PushMessaging::Current();
  // Registration is turned off before the handler is set and before any frame runs, so no token
  // can slip out first.
  push.SetTokenRegistrationOnInitEnabled(false);
  push.SetTokenReceivedHandler([&](const std::string& t) { tokens.push_back(t); });
  h.Step(2);
  EXPECT_TRUE(tokens.empty());
  // Turning registration back on is enough: the handler set earlier gets its token on the next
  // frame without being set again.
  push.SetTokenRegistrationOnInitEnabled(true);
  h.Step();
  EXPECT_EQ(tokens.size(), 1u);
}

TEST(PushMessaging, AMessageFromAnotherThreadIsHandledOnTheMainThread) {
  std::vector<std::string> senders;
  std::vector<std::thread::id> threads;
  testing::Harness h;
  auto& push = PushMessaging::Current();
  std::thread network([&push] { push.Deliver(PushMessage{"sender-1", "m1", "Hi", "Body", {}}); });
  // After the join the message is certain to be queued, so the step that follows really runs with
  // a message and no handler.
  network.join();
  h.Step();  // no handler yet: the message waits
  push.SetMessageReceivedHandler([&](const PushMessage& m) {
    senders.push_back(m.from);
    threads.push_back(std::this_thread::get_id());
  });
  h.Step();
  EXPECT_EQ(senders, (std::vector<std::string>{"sender-1"}));
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST(PushMessaging, InboxFilesArriveInNameOrderAndAreRemoved) {
  std::vector<PushMessage> got;
  testing::Harness h;
  PushMessaging::Current().SetMessageReceivedHandler([&](const PushMessage& m) { got.push_back(m); });
  const fs::path inbox = fs::path(h.dataFolder()) / "push_inbox";
  fs::create_directories(inbox);
  // The files are written as 2, 1, 3, so receiving "a" before "b" shows sorting by name and not by
  // creation. Each temporary stream closes at the end of its statement, so the files are complete
  // before the step.
  std::ofstream(inbox / "2.json") << R"({"from": "b", "notification": {"title": "T2", "body": "B2"}, "data": {"k": "v"}})";
  std::ofstream(inbox / "1.json") << R"({"from": "a"})";
  std::ofstream(inbox / "3.json") << "not json";
  h.StepSeconds(0.6);
  // Only the two valid files reach the handler. The broken one is logged, and it is deleted as
  // well, which is why the folder ends up empty.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].from, "a");
  EXPECT_EQ(got[1].from, "b");
  EXPECT_EQ(got[1].notificationTitle, "T2");
  EXPECT_EQ(got[1].data.at("k"), "v");
  EXPECT_TRUE(h.Logged("Push: 3.json is not a message; removed"));
  EXPECT_TRUE(fs::is_empty(inbox));
}

// The id must stay the same as the "channel_id" text the tests pass to SendNotification, or the
// send is refused.
NotificationChannel GameChannel() {
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Default Channel";
  c.description = "Generic notifications";
  c.importance = NotificationImportance::High;
  return c;
}

TEST(LocalNotifications, AScheduledNotificationIsShownWhenDue) {
  testing::Harness h;
  auto& notes = LocalNotifications::Current();
  notes.RegisterChannel(GameChannel());
  // A null result ends the test here, before the next line dereferences it.
  ASSERT_NE(notes.FindChannel("channel_id"), nullptr);
  EXPECT_EQ(notes.FindChannel("channel_id")->importance, NotificationImportance::High);

  Notification n;
  n.title = "Gonk";
  n.text = "Come back";
  n.fireAfterSeconds = 1.0;
  const int id = notes.SendNotification(n, "channel_id");
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  // 0.9 s is short of the 1.0 s delay, so the status holds; the further 0.2 s brings the total to
  // 1.1 s and the notification is shown.
  h.StepSeconds(0.9);
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
  h.StepSeconds(0.2);
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  EXPECT_TRUE(h.Logged("Notification shown: Gonk"));
  // This also forgets notifications already shown, so the id changes from Delivered to Unknown.
  notes.CancelAllNotifications();
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(id), NotificationStatus::Unknown);
}

TEST(LocalNotifications, AnUnknownChannelIsRefused) {
  testing::Harness h;
  // An id of 0 signals refusal; nothing is stored and the log names the channel.
  EXPECT_EQ(LocalNotifications::Current().SendNotification({}, "nope"), 0);
  EXPECT_TRUE(h.Logged("Notifications: unknown channel \"nope\""));
  EXPECT_TRUE(LocalNotifications::Current().notifications().empty());
}

// Each push becomes a notification 1 s later; a pending one is cancelled and sent
// again, so two pushes close together leave only the second.
TEST(LocalNotifications, TwoPushesCloseTogetherLeaveOnlyTheNewest) {
  testing::Harness h;
  auto& notes = LocalNotifications::Current();
  notes.RegisterChannel(GameChannel());
  PushMessaging::Current().SetMessageReceivedHandler([&](const PushMessage& m) {
    Notification n;
    n.title = m.notificationTitle;
    n.fireAfterSeconds = 1.0;
    const int id = notes.SendNotification(n, "channel_id");
    // The notification just sent is 1 s away, so it is still scheduled and this branch runs. The
    // cancel removes it together with any earlier pending one, and the send after it leaves
    // exactly one.
    if (notes.CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled) {
      notes.CancelAllNotifications();
      notes.SendNotification(n, "channel_id");
    }
  });
  PushMessaging::Current().Deliver(PushMessage{"s", "1", "first", "", {}});
  // The first push is handled during these 0.3 s and its notification is not yet due, so the
  // second push can still cancel it.
  h.StepSeconds(0.3);
  PushMessaging::Current().Deliver(PushMessage{"s", "2", "second", "", {}});
  // Long enough for both delays to run out, so a first notification that survived the cancel would
  // appear in the history too.
  h.StepSeconds(2.0);
  ASSERT_EQ(notes.shownHistory().size(), 1u);
  EXPECT_EQ(notes.shownHistory()[0].notification.title, "second");
  EXPECT_FALSE(h.Logged("Notification shown: first"));
}

TEST(LocalNotifications, CancellingScheduledKeepsShownAndTheOtherWayRound) {
  testing::Harness h;
  auto& notes = LocalNotifications::Current();
  notes.RegisterChannel(GameChannel());
  Notification soon;
  // With no delay it is due at the very next step, while the 60 s one stays pending throughout the
  // test.
  soon.fireAfterSeconds = 0.0;
  Notification later;
  later.fireAfterSeconds = 60.0;
  const int shown = notes.SendNotification(soon, "channel_id");
  const int pending = notes.SendNotification(later, "channel_id");
  h.Step();
  notes.CancelAllScheduledNotifications();
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(shown), NotificationStatus::Delivered);
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(pending), NotificationStatus::Unknown);
  // The earlier pending one was cancelled above, so a new one is scheduled to show that clearing
  // displayed notifications leaves it untouched.
  const int again = notes.SendNotification(later, "channel_id");
  notes.CancelAllDisplayedNotifications();
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(shown), NotificationStatus::Unknown);
  EXPECT_EQ(notes.CheckScheduledNotificationStatus(again), NotificationStatus::Scheduled);
}

}  // namespace
}  // namespace engine

/*
 * Checks the queue that carries callbacks from any thread to the main thread. Post only stores a
 * callback; stepping the harness reaches the dispatch point, where those waiting run in posting
 * order. The queue can be held through a shared_ptr beyond the life of its engine instance, and
 * then refuses new work.
 */
#include "engine/platform/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/testing/harness.h"

namespace engine {
namespace {

TEST(MainThreadDispatcher, CallbacksFromAnotherThreadRunOnTheMainThreadAtDispatch) {
  std::vector<std::thread::id> ranOn;
  std::vector<int> order;
  testing::Harness h;
  auto& dispatcher = MainThreadDispatcher::Current();

  std::thread worker([&dispatcher, &ranOn, &order] {
    for (int i = 0; i < 3; ++i) {
      dispatcher.Post([&ranOn, &order, i] {
        ranOn.push_back(std::this_thread::get_id());
        order.push_back(i);
      });
    }
  });
  // Joining first guarantees all three posts are queued, so the empty check below shows deferral
  // and not a slow worker.
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the frame's dispatch point";

  h.Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadDispatcher, ATaskPostedByATaskWaitsForTheNextFrame) {
  int runs = 0;
  testing::Harness h;
  auto& dispatcher = MainThreadDispatcher::Current();
  // The task captures itself by reference and posts a copy each time it runs. If dispatch also ran
  // tasks added while it was running, a single step would never end.
  std::function<void()> again = [&] {
    ++runs;
    dispatcher.Post(again);
  };
  dispatcher.Post(again);
  h.Step();
  EXPECT_EQ(runs, 1);
  // Two frames with one run each take the count from 1 to 3.
  h.Step(2);
  EXPECT_EQ(runs, 3);
}

TEST(MainThreadDispatcher, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  bool after = false;
  testing::Harness h;
  auto& dispatcher = MainThreadDispatcher::Current();
  dispatcher.Post([] { throw std::runtime_error("no network"); });
  dispatcher.Post([&] { after = true; });
  h.Step();
  EXPECT_TRUE(h.Logged("Dispatcher: a callback failed: no network"));
  EXPECT_TRUE(after);
}

TEST(MainThreadDispatcher, APostAfterTheInstanceIsGoneIsDropped) {
  std::shared_ptr<DispatchQueue> queue;
  bool ran = false;
  {
    testing::Harness h;
    // Keeps the queue alive past the harness, so the post after the block reaches a valid object
    // whose instance has gone.
    queue = MainThreadDispatcher::Current().queue();
    EXPECT_TRUE(queue->Post([&] { ran = true; }));
  }
  EXPECT_FALSE(queue->Post([&] { ran = true; }));
  EXPECT_EQ(queue->size(), 0u);
  EXPECT_FALSE(ran) << "queued work of a dead instance never runs";
}

TEST(MainThreadDispatcher, EachInstanceRunsOnlyItsOwnCallbacks) {
  int a = 0;
  int b = 0;
  testing::Harness first;
  testing::HarnessOptions options;
  // The second harness leaves the current instance alone, so both dispatchers are reached through
  // their own engine and not through Current().
  options.makeCurrent = false;
  testing::Harness second(options);
  first.engine().Module<MainThreadDispatcher>().Post([&] { ++a; });
  second.engine().Module<MainThreadDispatcher>().Post([&] { ++b; });
  first.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  second.Step();
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace engine

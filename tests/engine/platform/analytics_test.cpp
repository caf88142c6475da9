/*
 * Drives the analytics service through a test harness and checks what it leaves behind: a JSON
 * line per event in the data folder, the in-memory event list, and the flags for collection and
 * app start. Events are logged directly on the test's thread, and the file is then read back as
 * raw bytes. The last two tests cover the dependency check, whose continuation runs either on a
 * worker that must be joined or on the main thread at the next step.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/testing/harness.h"

namespace engine {
namespace {

// Binary mode keeps the bytes exactly as written, so newlines and invalid UTF-8 can be compared. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Analytics, EventsAreAppendedAsJsonLines) {
  testing::Harness h;
  auto& analytics = Analytics::Current();
  analytics.LogEvent(Analytics::kEventLogin);
  // Moves engine time between events. The first line carries 0.0 and the two logged after this
  // carry 0.5, which shows the stamp follows the stepped clock and not real time.
  h.StepSeconds(0.5, 0.25);
  analytics.LogEvent(Analytics::kEventLevelStart, {{std::string(Analytics::kParameterLevel), int64_t{3}},
                                                    {std::string(Analytics::kParameterLevelName), std::string("Big_City")}});
  analytics.LogEvent("custom", "who", "Gonk \"1\"");
  EXPECT_EQ(ReadAll(h.dataFolder() + "/analytics.jsonl"),
            "{\"event\":\"login\",\"params\":{},\"time\":0.0}\n"
            "{\"event\":\"level_start\",\"params\":{\"level\":3,\"level_name\":\"Big_City\"},\"time\":0.5}\n"
            "{\"event\":\"custom\",\"params\":{\"who\":\"Gonk \\\"1\\\"\"},\"time\":0.5}\n");
  // Fatal on purpose, because the next line indexes element 1.
  ASSERT_EQ(analytics.events().size(), 3u);
  EXPECT_EQ(analytics.events()[1].name, "level_start");
}

TEST(Analytics, PastItsCapTheFileKeepsOnePreviousFileOfWholeLines) {
  testing::Harness h;
  auto& analytics = Analytics::Current();
  constexpr uint64_t kCap = 300;
  analytics.SetFileSizeCap(kCap);
  for (int i = 0; i < 40; ++i) {
    // The padding cycles through 0, 6, 12 and 18 characters, so lines differ in length and the cap
    // is not met at the same point in every file.
    analytics.LogEvent("event_" + std::to_string(i), "who", std::string(static_cast<size_t>(i % 4) * 6, 'x'));
  }
  // The cap limits the file only; the in-memory list still holds all 40 events.
  EXPECT_EQ(analytics.events().size(), 40u);

  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(h.dataFolder())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test that picks up
    // every file of the analytics family, including an unwanted second backup.
    if (name.rfind("analytics", 0) == 0) files.push_back(name);
  }
  // directory_iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
  // Read back in order, every line is a whole event and the events run on without a gap
  // up to the last one.
  std::vector<int> order;
  // The ".1" file holds the older lines, so it is read first to get the events in logging order.
  for (const char* name : {"analytics.jsonl.1", "analytics.jsonl"}) {
    const fs::path path = fs::path(h.dataFolder()) / name;
    EXPECT_LE(fs::file_size(path), kCap) << name;
    const std::string text = ReadAll(path.string());
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.back(), '\n') << name;
    size_t start = 0;
    while (start < text.size()) {
      // The walk relies on the text ending in a newline: each find then succeeds, and start lands
      // on text.size() after the last line.
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      const std::string head = "{\"event\":\"event_";
      ASSERT_EQ(line.rfind(head, 0), 0u) << line;
      ASSERT_EQ(line.back(), '}') << line;
      // stoi stops at the first non-digit, so a remainder such as 12","params" gives 12.
      order.push_back(std::stoi(line.substr(head.size())));
    }
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), 39);
  EXPECT_GT(order.front(), 0) << "the earliest events went with the older file";
  for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], order[i - 1] + 1);
}

TEST(Analytics, BadTextInAnEventIsWrittenNotThrown) {
  testing::Harness h;
  Analytics::Current().LogEvent("Bought Gun: \xff", "p\xc0", "v\xed\xa0\x80");
  const std::string file = ReadAll(h.dataFolder() + "/analytics.jsonl");
  // Each invalid byte in the name and key becomes U+FFFD, the bytes ef bf bd. The prefix stops
  // after "v", so the test does not fix how many replacements the three-byte surrogate sequence
  // yields.
  EXPECT_EQ(file.rfind("{\"event\":\"Bought Gun: \xef\xbf\xbd\",\"params\":{\"p\xef\xbf\xbd\":\"v", 0), 0u) << file;
  EXPECT_EQ(file.find('\xff'), std::string::npos);
  EXPECT_EQ(file.find('\xc0'), std::string::npos);
  EXPECT_EQ(file.back(), '\n');
}

TEST(Analytics, EventsSentWhileCollectionIsOffAreDropped) {
  testing::Harness h;
  auto& analytics = Analytics::Current();
  analytics.SetCollectionEnabled(false);
  analytics.LogEvent("Cassette Found");
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent("Cassette Found");
  EXPECT_EQ(analytics.events().size(), 1u);
}

// The analytics start-up continuation runs on the service's worker thread and may
// touch only the service itself.
TEST(Analytics, AWorkerContinuationRunsOffTheMainThread) {
  // Atomic because the worker writes them and the main thread reads them. They are declared before
  // the harness, so they are destroyed after it.
  std::atomic<bool> offMain{false};
  std::atomic<int> seen{-1};
  testing::Harness h;
  auto& analytics = Analytics::Current();
  // Collection starts off so that finding it on at the end proves the continuation's own call took
  // effect.
  analytics.SetCollectionEnabled(false);
  const auto mainThread = std::this_thread::get_id();
  analytics.CheckDependencies(
      [&, mainThread](DependencyStatus status) {
        offMain = std::this_thread::get_id() != mainThread;
        seen = static_cast<int>(status);
        analytics.SetCollectionEnabled(true);
        if (status == DependencyStatus::Available) analytics.StartDefaultApp();
      },
      ContinuationThread::Worker);
  // The join must come before the checks; without it they could run before the continuation has
  // finished.
  analytics.JoinWorkers();
  EXPECT_TRUE(offMain);
  EXPECT_EQ(seen, static_cast<int>(DependencyStatus::Available));
  EXPECT_TRUE(analytics.collectionEnabled());
  EXPECT_TRUE(analytics.appStarted());
}

TEST(Analytics, AMainThreadContinuationWaitsForTheDispatchPoint) {
  std::vector<std::string> statuses;
  testing::Harness h;
  auto& analytics = Analytics::Current();
  analytics.SetDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
  const auto mainThread = std::this_thread::get_id();
  analytics.CheckDependencies(
      [&](DependencyStatus status) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        statuses.emplace_back(ToString(status));
      },
      ContinuationThread::Main);
  // The check has been requested but no frame has run, so the handler must not have been called
  // yet.
  EXPECT_TRUE(statuses.empty());
  h.Step();
  EXPECT_EQ(statuses, (std::vector<std::string>{"UnavailableUpdateRequired"}));
  EXPECT_FALSE(analytics.appStarted());
}

}  // namespace
}  // namespace engine

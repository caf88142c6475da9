// Remote values at launch: fetched, activated for later reads, and the event flags of
// the settings holder taken from what was active when the launch began.

#include "game/services/remote_config.h"

#include <gtest/gtest.h>

#include <string>

#include "booted_services.h"
#include "engine/platform/analytics.h"
#include "game/core/progress_manager.h"
#include "game/services/firebase_manager.h"

namespace game {
namespace {

// Feeds a remote file to the launch and checks which values the game reads before, during and
// after the fetch. The launch first checks the dependencies, then fetches, then activates, and
// these stages spread over the three frames that Boot steps. Tests that need a moment in between
// therefore register and load the scene themselves and step fewer frames. The event flags in
// ProgressManager are a copy made by ShowData, so they can lag behind the active values that
// FirebaseManager reads directly.
constexpr const char* kRemote = R"({"event_april_fools": true, "event_sasti_qev": true, "url_discord": "https://chat.example",
  "force_update": true, "current_version": "1.4", "previous_version": "1.3", "news_1": "Hi$there",
  "max_ping_allowed": 300, "use_lag_comp": true})";

struct Remote : ::testing::Test, testing::BootedServices {
  engine::RemoteConfig& service() { return engine::RemoteConfig::Current(); }
  ProgressManager& progress() { return *ProgressManager::Instance(); }
};

TEST_F(Remote, FetchIsActivatedForLaterReadsButNotTheFlagsOfThisLaunch) {
  UseRemoteFile(kRemote);
  // Done by hand instead of through Boot, which would already step three frames and hide the state
  // before the fetch.
  RegisterBuild(h.engine());
  h.engine().LoadSceneNow(0);
  ASSERT_NE(FirebaseManager::Instance(), nullptr);
  EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), 0);  // before the first frame
  EXPECT_FALSE(FirebaseManager::Instance()->GetLC());
  h.Step(3, testing::kServiceFrame);

  EXPECT_TRUE(h.Logged("Fetch completed successfully!"));
  EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), 300);
  EXPECT_TRUE(FirebaseManager::Instance()->GetLC());
  EXPECT_EQ(service().GetValue(RemoteConfig::kCurrentVersion).StringValue(), "1.4");
  EXPECT_EQ(service().GetValue(RemoteConfig::kNews).StringValue(), "Hi$there");
  EXPECT_TRUE(service().GetValue(RemoteConfig::kForceUpdate).BooleanValue());
  // The flags were copied before the new values took effect.
  EXPECT_FALSE(progress().event_april_fools);
  EXPECT_FALSE(progress().event_sasti_qev);
  // The game's RemoteConfig component sits on the GameSystems object. It is a different class from
  // the engine's service of the same name, which holds the values.
  auto* config = engine::GameObject::Find("GameSystems")->GetComponent<RemoteConfig>();
  ASSERT_NE(config, nullptr);
  config->ShowData();  // as the next launch would
  EXPECT_TRUE(progress().event_april_fools);
  EXPECT_TRUE(progress().event_sasti_qev);
}

TEST_F(Remote, FailedFetchLeavesEveryKeyEmpty) {
  struct Case {
    const char* name;
    const char* file;  // null: no source at all
    const char* line;
  };
  // The second case is valid JSON but an array, so there are no keys to read and the fetch has to
  // count as failed.
  for (const Case& c : {Case{"missing file", nullptr, "Fetch encountered an error."},
                        Case{"not an object", "[1, 2]", "Fetch encountered an error."}}) {
    SCOPED_TRACE(c.name);
    // Each case launches on a harness of its own, so a line logged in one case cannot satisfy the
    // check of the next.
    testing::BootedServices launch;
    if (c.file != nullptr) {
      launch.UseRemoteFile(c.file);
    } else {
      // The source names a file that was never written, so a fetch is tried and fails. With the
      // setting left out, the launch logs a notice and no error.
      engine::AppSettings::Current().Set(engine::RemoteConfig::kSourceSetting, "nowhere.json");
    }
    launch.Boot();
    EXPECT_TRUE(launch.h.Logged(c.line));
    engine::RemoteConfig& remote = engine::RemoteConfig::Current();
    for (const char* key : {RemoteConfig::kAprilFools, RemoteConfig::kSastiQev, RemoteConfig::kDiscordUrl,
                            RemoteConfig::kForceUpdate, RemoteConfig::kCurrentVersion, RemoteConfig::kPreviousVersion,
                            RemoteConfig::kNews, RemoteConfig::kMaxPing, RemoteConfig::kLagComp}) {
      // A key without a value reads as an empty string, from which the game derives a ping limit
      // of 0 and a flag that is off.
      EXPECT_EQ(remote.GetValue(key).StringValue(), "") << key;
    }
    EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), 0);
    EXPECT_FALSE(ProgressManager::Instance()->event_april_fools);
  }
}

TEST_F(Remote, WithNoSourceSetTheLaunchSaysSoOnceAndUsesTheDefaults) {
  Boot();
  const std::string line = "remote configuration: no source set (remote_config_source); using defaults";
  EXPECT_EQ(h.LogCount(line), 1);
  // LogCount compares the text only, so the level is checked on the line itself: a missing source
  // is information, not an error.
  for (const engine::LogLine& logged : h.logLines()) {
    if (logged.text == line) {
      EXPECT_EQ(logged.level, engine::LogLevel::Info);
    }
  }
  EXPECT_FALSE(h.Logged("Fetch encountered an error."));
  EXPECT_EQ(service().GetValue(RemoteConfig::kMaxPing).StringValue(), "");
  EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), 0);
}

TEST_F(Remote, CanceledFetchActivatesNothing) {
  UseRemoteFile(kRemote);
  RegisterBuild(h.engine());
  h.engine().LoadSceneNow(0);
  // One frame fewer than Boot steps. A third would complete the fetch and leave nothing to cancel.
  h.Step(2, testing::kServiceFrame);  // the check answers, the fetch starts
  service().CancelPendingFetches();
  h.Step(2, testing::kServiceFrame);
  EXPECT_TRUE(h.Logged("Fetch canceled."));
  EXPECT_FALSE(h.Logged("Fetch completed successfully!"));
  EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), 0);
}

TEST_F(Remote, UnavailableDependenciesStopBeforeFetching) {
  UseRemoteFile(kRemote);
  engine::Analytics::Current().SetDependencyStatus(engine::DependencyStatus::UnavailableUpdating);
  Boot();
  EXPECT_TRUE(h.Logged("Could not resolve all remote configuration dependencies: UnavailableUpdating"));
  // The status tells a fetch that never started from one that started and failed.
  EXPECT_EQ(service().info().lastFetchStatus, engine::FetchStatus::NoFetchYet);
}

TEST_F(Remote, PingLimitIsClampedBeforeNarrowing) {
  struct Case {
    const char* value;
    int expected;
  };
  // The limit is parsed wider than an int and clamped before it is narrowed. 4294967596 is 2^32 +
  // 300: cutting it to 32 bits would give a believable 300, while clamping gives 2147483647. The
  // lowest int is spelled as a subtraction because 2147483648 does not fit an int literal. Text
  // that is no number gives 0.
  for (const Case& c : {Case{"250", 250}, Case{"9999999999", 2147483647}, Case{"-9999999999", -2147483647 - 1},
                        Case{"4294967596", 2147483647}, Case{"\"lots\"", 0}}) {
    SCOPED_TRACE(c.value);
    testing::BootedServices launch;
    // The value is pasted into the JSON as it stands, which is why the "lots" case brings its own
    // quotes.
    launch.UseRemoteFile(std::string(R"({"max_ping_allowed": )") + c.value + "}");
    launch.Boot();
    EXPECT_EQ(FirebaseManager::Instance()->GetMaxPing(), c.expected);
  }
}

}  // namespace
}  // namespace game

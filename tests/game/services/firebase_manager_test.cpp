// Analytics at launch and from the match, and crash reporting's start-up.

#include "game/services/firebase_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "booted_services.h"
#include "engine/platform/analytics.h"
#include "engine/platform/push_messaging.h"

namespace game {
namespace {

// Launches the game on the harness and checks what reaches analytics, partly through the service's
// state and partly through the event file it writes. The dependency check answers from a worker,
// so a test that looks at the app or the crash reporting calls SettleDependencies after Boot.
// Dependency status and collection are set before Boot, because the launch acts on them.
struct Events : ::testing::Test, testing::BootedServices {
  engine::Analytics& analytics() { return engine::Analytics::Current(); }
  // Lets the worker's answer come back to the main thread.
  void SettleDependencies() {
    analytics().JoinWorkers();
    h.Step(1, testing::kServiceFrame);
  }
};

TEST_F(Events, LaunchSendsLoginAndKeepsTheApp) {
  Boot();
  SettleDependencies();
  EXPECT_NE(AnalyticsFile().find(R"("event":"login")"), std::string::npos);
  EXPECT_TRUE(analytics().collectionEnabled());
  ASSERT_NE(FirebaseManager::Instance(), nullptr);
  EXPECT_EQ(FirebaseManager::Instance()->app, &analytics());
  EXPECT_EQ(analytics().crashReportLogLevel(), 4);
  EXPECT_TRUE(analytics().appStarted());
}

TEST_F(Events, MissingDependenciesLeaveNoAppAndSayWhy) {
  analytics().SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
  // Collection starts switched off, so finding it on later proves that the launch turned it on.
  analytics().SetCollectionEnabled(false);
  Boot();
  SettleDependencies();
  EXPECT_EQ(FirebaseManager::Instance()->app, nullptr);
  EXPECT_TRUE(analytics().collectionEnabled());  // turned on whatever the status
  EXPECT_TRUE(h.Logged("Could not resolve all analytics dependencies: UnavailableMissing"));
  EXPECT_TRUE(h.Logged("Could not resolve all crash report dependencies: UnavailableMissing"));
  EXPECT_FALSE(analytics().appStarted());
}

TEST_F(Events, LevelStartCarriesTheMapWithUnderscores) {
  Boot();
  // The name has two spaces in a row. Each becomes its own underscore, so "Old Town  Docks" is
  // sent as "Old_Town__Docks" and runs are not merged.
  FirebaseManager::Instance()->LogLoadedLevel(3, "Old Town  Docks");
  EXPECT_TRUE(h.Logged("Old_Town__Docks"));
  EXPECT_NE(AnalyticsFile().find(R"("event":"level_start","params":{"level":3,"level_name":"Old_Town__Docks"})"),
            std::string::npos)
      << AnalyticsFile();
}

TEST_F(Events, FreeEventCarriesItsOneParameter) {
  Boot();
  FirebaseManager::Instance()->LogEvent("chest_opened", "chest", "gold");
  // A text value is written in quotes, unlike the bare number of the level parameter.
  EXPECT_NE(AnalyticsFile().find(R"("event":"chest_opened","params":{"chest":"gold"})"), std::string::npos)
      << AnalyticsFile();
}

}  // namespace
}  // namespace game

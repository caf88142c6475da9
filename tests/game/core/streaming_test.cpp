// World streaming in the city: chunks around the player, the two rhythms, the arrest
// hold, the release town, the military base, and the loading screen's end.

#include "game/core/my_scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boot.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

using testing::Booted;
using testing::kFrame;

// The booted game with the city loaded and its first pass run.
struct City : ::testing::Test, Booted {
  GameManager* hub = nullptr;
  MySceneManager* streamer = nullptr;

  City() {
    h.engine().LoadSceneNow(kCitySceneIndex);
    hub = GameManager::Instance();
    streamer = hub != nullptr ? hub->sceneManager.get() : nullptr;
  }
  void SetUp() override {
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(streamer, nullptr);
    ASSERT_TRUE(hub->player);
  }
  /// Puts the character at `at`; one lying in its ragdoll (a fall where it was put) stands
  /// up first, since the ragdoll carries the hidden character with it.
  void Place(engine::Vector3 at) {
    if (hub->player->PlayerRagdoll->gameObject()->activeSelf()) hub->StandUp();
    hub->player->transform()->SetPosition(at);
  }
  static engine::Vector3 Centre(int slot) { return kCityChunks[static_cast<size_t>(slot)].centre; }
  static const char* Name(int slot) { return kCityChunks[static_cast<size_t>(slot)].name; }
  bool Listed(int slot) const {
    return std::count(streamer->loadedScenes.begin(), streamer->loadedScenes.end(), slot) == 1;
  }
  int Copies(const char* name) {
    int n = 0;
    for (engine::Scene* scene : h.engine().loadedScenes()) n += scene->name() == name ? 1 : 0;
    return n;
  }
};

TEST_F(City, FirstPassLoadsAroundTheSpawnAndTheFirstChunkEndsTheScreen) {
  loader().IsLoading = true;
  h.Step(1, kFrame);  // the streamer's first frame asks for the chunks
  EXPECT_TRUE(loader().IsLoading);
  h.Step(2, kFrame);
  for (int slot : {0, 1, 3}) EXPECT_TRUE(Loaded(Name(slot))) << Name(slot);
  for (int slot : {2, 4, 5}) EXPECT_FALSE(Loaded(Name(slot))) << Name(slot);
  EXPECT_EQ(streamer->loadedScenes, (std::vector<int>{0, 1, 3}));
  EXPECT_FALSE(loader().IsLoading);
  EXPECT_EQ(hub->firstLoad, 3);

  // A later chunk leaves the screen alone.
  loader().IsLoading = true;
  Place(Centre(2));
  h.StepSeconds(1.05, kFrame);
  ASSERT_TRUE(Loaded(Name(2)));
  EXPECT_TRUE(Loaded(Name(4))) << "the highway reaches the town";
  EXPECT_TRUE(loader().IsLoading);
  EXPECT_EQ(hub->firstLoad, 5);
}

TEST_F(City, ExactlyTheRadiusAwayUnloads) {
  struct Case {
    float x;
    bool kept;
  };
  // Chunk 0: centre (0, 0, 0), radius 600; measured across the ground only.
  for (const Case& c : {Case{600.0f, false}, Case{599.99f, true}}) {
    SCOPED_TRACE(c.x);
    Place({0, 0, 0});
    h.StepSeconds(1.05, kFrame);
    ASSERT_TRUE(Loaded(Name(0)));
    Place({c.x, 80.0f, 0});
    h.StepSeconds(1.05, kFrame);
    EXPECT_EQ(Loaded(Name(0)), c.kept);
    EXPECT_EQ(Listed(0), c.kept);
  }
}

TEST_F(City, PassesTenTimesASecondDrivingAndOnceOnFoot) {
  struct Case {
    bool inCar;
    double period;
  };
  for (const Case& c : {Case{true, 0.1}, Case{false, 1.0}}) {
    SCOPED_TRACE(c.inCar ? "driving" : "on foot");
    hub->InTheCar = c.inCar;
    h.StepSeconds(1.05, kFrame);  // the rhythm is taken at the end of each pass
    // A pass loads the town under the player; the next one unloads it again.
    Place(Centre(2));
    StepUntil([&] { return Loaded(Name(2)); });
    Place({0, 0, 0});
    const double between = StepUntil([&] { return !Loaded(Name(2)); });
    EXPECT_NEAR(between, c.period, 0.025);
  }
}

TEST_F(City, NothingStreamsDuringAnArrestUntilTheReleaseTownResumes) {
  h.Step(3, kFrame);
  hub->busted = true;
  Place(Centre(5));
  h.StepSeconds(3.0, kFrame);
  EXPECT_TRUE(Loaded(Name(0)));
  EXPECT_FALSE(Loaded(Name(5)));

  Place(Centre(2));
  streamer->LoadSmallTown(2.0f);
  h.Step(1, kFrame);
  EXPECT_TRUE(Loaded(Name(2))) << "the release town comes at once";
  hub->busted = false;
  h.StepSeconds(1.9, kFrame);
  EXPECT_TRUE(Loaded(Name(0))) << "no pass before the delay";
  h.StepSeconds(0.2, kFrame);
  EXPECT_FALSE(Loaded(Name(0)));
  EXPECT_TRUE(Listed(2));
  EXPECT_EQ(Copies(Name(2)), 1) << "the pass listed the town without loading it again";
  // Back to the 1 s rhythm on foot.
  Place(Centre(0));
  StepUntil([&] { return Loaded(Name(0)); });
  Place(Centre(2));
  EXPECT_NEAR(StepUntil([&] { return !Loaded(Name(0)); }), 1.0, 0.025);
}

TEST_F(City, SwitchHoldsThePassAndLoadClosestSceneLeavesTheListAlone) {
  h.Step(3, kFrame);
  hub->IsSwitching = true;
  Place(Centre(4));
  streamer->LoadClosestScene(Centre(4));
  streamer->LoadClosestScene(Centre(4));
  h.Step(1, kFrame);
  EXPECT_TRUE(Loaded(Name(4)));
  EXPECT_EQ(Copies(Name(4)), 1);
  EXPECT_FALSE(Listed(4));
  h.StepSeconds(2.0, kFrame);
  EXPECT_TRUE(Loaded(Name(0))) << "held during the switch";

  hub->IsSwitching = false;
  h.StepSeconds(1.05, kFrame);
  EXPECT_TRUE(Listed(4));
  EXPECT_EQ(Copies(Name(4)), 1);
  EXPECT_FALSE(Loaded(Name(0)));
}

TEST_F(City, ChunkReenteredDuringItsUnloadComesBack) {
  h.Step(3, kFrame);
  ASSERT_TRUE(Loaded(Name(0)));
  // Two passes in one frame: out of chunk 0 and straight back in, its unload not done yet.
  Place({5000, 0, 5000});
  streamer->ManageScenes();
  Place({0, 0, 0});
  streamer->ManageScenes();
  h.Step(2, kFrame);
  EXPECT_TRUE(Loaded(Name(0)));
  EXPECT_TRUE(Listed(0));
  EXPECT_EQ(Copies(Name(0)), 1);
  h.StepSeconds(2.1, kFrame);
  EXPECT_TRUE(Loaded(Name(0))) << "still there on the later passes";
}

TEST_F(City, DirectPassRestartsTheRhythm) {
  h.Step(3, kFrame);
  streamer->ManageScenes();
  h.StepSeconds(0.5, kFrame);
  streamer->ManageScenes();  // the pass due in 0.5 s gives way to one in 1 s
  h.Step(5, kFrame);
  Place(Centre(2));
  EXPECT_NEAR(StepUntil([&] { return Loaded(Name(2)); }), 0.95, 0.025);
}

TEST(CityChunkNames, NameTheBuildLacksIsLoggedAndSkipped) {
  Booted game;
  game.h.engine().LoadSceneNow(kCitySceneIndex);
  MySceneManager* streamer = GameManager::Instance()->sceneManager.get();
  streamer->sceneNames[1] = "Nowhere";
  game.h.Step(3, kFrame);
  EXPECT_TRUE(game.h.Logged("MySceneManager: chunk 1 \"Nowhere\" is not in the build; skipped"));
  EXPECT_TRUE(game.Loaded("Chunk0"));
  EXPECT_TRUE(game.Loaded("Chunk3")) << "the pass went on";
  game.h.StepSeconds(3.0, kFrame);
  EXPECT_EQ(game.h.LogCount("MySceneManager: chunk 1 \"Nowhere\" is not in the build; skipped"), 1);
}

TEST_F(City, MilitaryBaseChecksWhileLoaded) {
  h.Step(3, kFrame);
  h.ClearLog();
  // Inside the chunk, well away from the base's check point.
  Place(Centre(5) + engine::Vector3(0, 0, 200));
  h.StepSeconds(1.05, kFrame);
  ASSERT_TRUE(Loaded(Name(5)));
  EXPECT_TRUE(h.Logged("scene num: 5"));
  EXPECT_TRUE(hub->IsInvoking("CheckMBaseEntry"));
  h.StepSeconds(1.1, kFrame);
  EXPECT_TRUE(h.Logged("Checking"));
  EXPECT_FALSE(h.Logged("Setting Max"));

  Place({77.9f, 0.05f, -2450.0f});  // 62.8 m from the check point, on the ground
  h.StepSeconds(1.05, kFrame);
  EXPECT_TRUE(h.Logged("Setting Max"));
  EXPECT_FALSE(hub->IsInvoking("CheckMBaseEntry"));

  // Leaving: the chunk goes and no check is left behind.
  hub->InvokeRepeating("CheckMBaseEntry", 1.0f, 1.0f);
  Place({0, 0, 0});
  StepUntil([&] { return !Loaded(Name(5)); }, 1.5);
  EXPECT_FALSE(Loaded(Name(5)));
  EXPECT_FALSE(hub->IsInvoking("CheckMBaseEntry"));
}

}  // namespace
}  // namespace game

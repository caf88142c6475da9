// The keeper of the game speed: pauses give back the speed in force, and leaving the
// city leaves normal speed.

#include "game/fx/time_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/testing/harness.h"
#include "tests/game/fx/city_fx_fixture.h"

namespace game {
namespace {

// These tests drive the game speed keeper and compare its record with the time scale and fixed
// step the engine really uses. The first group builds the keeper on a bare harness. There a speed
// factor multiplies both values, while pauses are counted and hold the scale at zero until the
// count runs out. The last two tests load scenes, because the speed is global engine state that
// would otherwise carry over from one scene to the next.
float Scale() { return engine::Time::timeScale(); }
float Step() { return engine::Time::fixedDeltaTime(); }

struct Keeper : ::testing::Test {
  engine::testing::Harness h;
  TimeControl* keeper = engine::GameObject::Create("Time")->AddComponent<TimeControl>();
};

TEST_F(Keeper, ResumeGivesBackTheSlowMotionInForce) {
  keeper->Multiply(0.2f);
  keeper->Pause();  // the photo preview opens during slow motion
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  h.Step(10, 0.1);
  EXPECT_FLOAT_EQ(engine::Time::time(), 0.0f) << "game time stands still";
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
  // The physics step shrinks with the scale: 0.02 * 0.2 = 0.004, so slow motion keeps as many
  // physics steps per rendered second as normal speed.
  EXPECT_FLOAT_EQ(Step(), 0.004f);
}

TEST_F(Keeper, PausesNestAndOnlyTheLastResumeRestarts) {
  keeper->Pause();  // pause menu
  keeper->Pause();  // the map from it
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  EXPECT_TRUE(keeper->paused());
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  keeper->Resume();  // one too many: harmless
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(keeper->paused());
}

TEST_F(Keeper, SpeedChangesWhilePausedWaitForTheResume) {
  keeper->Pause();
  keeper->Multiply(0.5f);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // The keeper reports the speed that will apply after the resume, while the engine's own scale
  // stays at zero.
  EXPECT_FLOAT_EQ(keeper->scale(), 0.5f);
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  EXPECT_FLOAT_EQ(Step(), 0.01f);
  keeper->Pause();
  keeper->SetNormal();
  keeper->Resume();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Step(), 0.02f);
}

TEST_F(Keeper, BadFactorsAreRefused) {
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
    // The log is cleared for each factor, so the count below proves one line per refusal.
    h.ClearLog();
    keeper->Multiply(bad);
    EXPECT_FLOAT_EQ(keeper->scale(), 1.0f) << bad;
    EXPECT_EQ(h.logLines().size(), 1u) << bad;
  }
}

TEST_F(Keeper, DeepSlowMotionKeepsAStepTheEngineAccepts) {
  // Factors compound: 0.2 to the sixth power is 0.000064.
  for (int i = 0; i < 6; ++i) keeper->Multiply(0.2f);
  EXPECT_GT(Step(), 0.0f);
  EXPECT_FLOAT_EQ(Step(), keeper->fixedStep());
  EXPECT_NEAR(Scale(), std::pow(0.2f, 6.0f), 1e-9f);
}

TEST(KeeperInTheCity, LeavingTheCityInSlowMotionAndPausedLeavesNormalSpeed) {
  testing::CityFx city;
  city.fx->SLowMo(0.2f);
  TimeControl::Instance()->Pause();
  city.h.engine().LoadScene(0);
  // The step lets the requested load run and tear down the city, keeper included, before the
  // checks.
  city.h.Step(1, 0.01);
  EXPECT_EQ(TimeControl::Instance(), nullptr);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Step(), 0.02f);
}

TEST(KeeperInTheCity, TheCityStartsAtNormalSpeed) {
  engine::testing::Harness h;
  RegisterBuild(h.engine());
  engine::Time::SetTimeScale(0.0f);  // left by a menu before the load
  h.engine().LoadSceneNow(kCitySceneIndex);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace game

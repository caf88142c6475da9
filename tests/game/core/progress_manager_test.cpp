// The settings holder: scene switches, the restart after a death, sensitivities,
// analytics reports, the vegetation shaders and the cull distances by quality.

#include "game/core/progress_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/application.h"

#include <cmath>
#include <string>

#include "boot.h"
#include "engine/platform/advertising.h"
#include "engine/platform/analytics.h"
#include "engine/platform/app_settings.h"
#include "engine/render/camera.h"
#include "engine/render/layer_cull_distances.h"
#include "engine/render/shader.h"
#include "engine/storage/player_prefs.h"
#include "game/core/quality_culling.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

using testing::Booted;
using testing::kFrame;

// Tests the settings holder in a booted game by calling its methods or setting its fields,
// stepping frames, and reading the effect where it lands: the active scene, the stored
// preferences, the ads shown, the analytics events, the materials and the camera. Tests that need
// a value in place before a scene's first frame boot a new game for each case, because that frame
// is when the value is applied. The others share this fixture's game.
struct Progress : ::testing::Test, Booted {
  ProgressManager& progress() { return *ProgressManager::Instance(); }
};

TEST_F(Progress, SceneSwitchesWaitTwoSeconds) {
  struct Case {
    void (ProgressManager::*call)();
    int from;
    int to;
  };
  for (const Case& c : {Case{&ProgressManager::LoadGameScene, 1, kCitySceneIndex},
                        Case{&ProgressManager::LoadMenuScene, kCitySceneIndex, 1}}) {
    SCOPED_TRACE(c.to);
    h.engine().LoadSceneNow(c.from);
    h.Step(1, kFrame);
    // The flag is cleared by hand so that the call below is not ignored as a request during a
    // load.
    loader().IsLoading = false;
    (progress().*c.call)();
    // The two steps end at 1.95 s and 2.05 s, one on each side of the two-second wait.
    h.StepSeconds(1.95, kFrame);
    EXPECT_EQ(ActiveIndex(), c.from);
    h.StepSeconds(0.1, kFrame);
    EXPECT_EQ(ActiveIndex(), c.to);
  }
}

TEST_F(Progress, RestartAfterADeathShowsTheAfterDeathInterstitial) {
  engine::AppSettings::Current().Set(engine::Advertising::kKeySetting, std::string(48, 'a'));
  engine::Advertising& ads = engine::Advertising::Current();
  ASSERT_TRUE(ads.Initialize(engine::kAllAdTypes, true));
  h.StepSeconds(0.6, kFrame);
  // The interstitial must be ready before the first city load. Otherwise the empty list checked
  // below would prove only that no ad was available.
  ASSERT_TRUE(ads.CanShow(engine::AdType::Interstitial, "INT_After_Dying"));

  progress().LoadGameScene();
  StepUntil([&] { return ActiveIndex() == kCitySceneIndex; });
  h.Step(2, kFrame);
  EXPECT_TRUE(ads.shown().empty()) << "a city started from the menu without a death";

  // The game-over restart button, with the game paused.
  engine::Time::SetTimeScale(0.0f);
  // The call is due in 0.1 s, but game time stands still at scale 0, so the delay has to run on a
  // clock that the pause does not stop.
  progress().Invoke("Restart", 0.1f);
  // The restart goes from the city to the city and leaves the active index unchanged, so the loss
  // of the old hub is the sign that it happened.
  engine::Ref<engine::GameObject> oldHub(engine::GameObject::Find("GameManager"));
  StepUntil([&] { return !oldHub; }, 2.0);
  ASSERT_FALSE(oldHub) << "the restart happened although the game was paused";
  EXPECT_EQ(progress().deaths, 1);
  EXPECT_TRUE(h.Logged("Deaths: 1"));
  // The restart must also lift the pause, or the new city would start frozen.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  h.Step(2, kFrame);
  // Exactly one ad: the new city shows it once for the death, and the earlier start without a
  // death added none.
  ASSERT_EQ(ads.shown().size(), 1u);
  EXPECT_EQ(ads.shown()[0].placement, "INT_After_Dying");
  EXPECT_EQ(ads.shown()[0].type, engine::AdType::Interstitial);
}

TEST(ProgressGyro, StoredGyroSensitivityReplacesTheDefaultOnTheFirstFrame) {
  struct Case {
    bool stored;
    float value;
    float expected;
  };
  for (const Case& c : {Case{true, 2.5f, 2.5f}, Case{false, 0.0f, 1.0f}}) {
    engine::testing::Harness h;
    // The preference has to be stored before the boot scene loads, since it is read on the first
    // frame.
    if (c.stored) engine::PlayerPrefs::SetFloat("G_SNS", c.value);
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(0);
    ProgressManager& progress = *ProgressManager::Instance();
    // Before the first frame the field still holds its initial 0.8. That frame replaces it in both
    // cases: with the stored 2.5, or with 1.0 when nothing is stored.
    EXPECT_FLOAT_EQ(progress.gyro_sensitivity, 0.8f);
    h.Step(1, kFrame);
    EXPECT_FLOAT_EQ(progress.gyro_sensitivity, c.expected);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "the first frame also sets the frame rate";
  }
}

TEST_F(Progress, SensitivitySettersStoreTheirKeys) {
  progress().SetTouchSensitivity(320.0f);
  progress().SetGyroSensitivity(1.75f);
  EXPECT_FLOAT_EQ(progress().sensitivity, 320.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SNS"), 320.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("G_SNS"), 1.75f);

  // Values that are not finite are refused before anything changes, so the earlier 320 and 1.75
  // must survive. A stored NaN would otherwise come back at the next launch.
  progress().SetTouchSensitivity(std::nanf(""));
  progress().SetGyroSensitivity(INFINITY);
  EXPECT_FLOAT_EQ(progress().sensitivity, 320.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("G_SNS"), 1.75f);
  EXPECT_TRUE(h.Logged("ProgressManager: touch sensitivity must be a finite number"));
  EXPECT_TRUE(h.Logged("ProgressManager: gyroscope sensitivity must be a finite number"));
}

TEST_F(Progress, ReportsReachAnalytics) {
  progress().ReportFoundCassette();
  progress().ReportGunPurchase("Shotgun");
  // The launch's login event comes first.
  const auto events = engine::Analytics::Current().events();
  ASSERT_GE(events.size(), 2u);
  // Counting from the end keeps the check independent of how many events the launch sent.
  EXPECT_EQ(events[events.size() - 2].name, "Cassette Found");
  EXPECT_EQ(events.back().name, "Bought Gun: Shotgun");
}

TEST_F(Progress, VegetationShadersFollowTheQuality) {
  constexpr const char* kWind = "MyShaders/Unlit GRASS";
  constexpr const char* kStill = "MyShaders/Unlit GRASS_No Wind";
  constexpr const char* kScene = "Standard";
  struct Case {
    int quality;
    const char* grass;
    const char* trees;
  };
  // Quality 0 leaves the materials as they are. At 3 only the trees move in the wind, and at 4 the
  // grass does too. Quality 5 has no entry, so nothing changes and the log says so.
  for (const Case& c : {Case{0, kScene, kScene}, Case{1, kStill, kStill}, Case{2, kStill, kStill},
                        Case{3, kStill, kWind}, Case{4, kWind, kWind}, Case{5, kScene, kScene}}) {
    SCOPED_TRACE(c.quality);
    ASSERT_FALSE(progress().grassMats.empty());
    ASSERT_FALSE(progress().treeMats.empty());
    // Each pass starts from the scene's shader again. Without this, quality 5 would still show the
    // wind shaders from quality 4 and "unchanged" could not be told apart.
    for (auto* list : {&progress().grassMats, &progress().treeMats}) {
      for (const engine::MaterialPtr& m : *list) m->SetShader(engine::Shader::Find(kScene));
    }
    progress().ApplyRtxSettings(c.quality);
    for (const engine::MaterialPtr& m : progress().grassMats) EXPECT_EQ(m->shader()->name, c.grass) << m->name;
    for (const engine::MaterialPtr& m : progress().treeMats) EXPECT_EQ(m->shader()->name, c.trees) << m->name;
  }
  EXPECT_TRUE(h.Logged("ProgressManager: no shader set for quality 5"));
}

TEST(QualityCullingTest, CityCameraTakesTheSetOfTheQuality) {
  struct Case {
    int quality;
    float all, l14, l15, l16, l17;
  };
  // The scene's own values, which quality 0 keeps.
  constexpr float kSceneDefault = 77.0f;
  constexpr float kSceneLayer14 = 33.0f;
  // At quality 0 layer 14 keeps its own 33, while layers 15 to 17 have none and fall back to 77.
  // The other rows replace the default and all four layers.
  for (const Case& c : {Case{0, kSceneDefault, kSceneLayer14, kSceneDefault, kSceneDefault, kSceneDefault},
                        Case{1, 300, 40, 80, 150, 250}, Case{2, 400, 60, 120, 200, 350}, Case{3, 500, 80, 160, 300, 450},
                        Case{4, 800, 120, 250, 450, 700}}) {
    SCOPED_TRACE(c.quality);
    Booted game;
    // The quality is set before the city loads, so the camera finds it on its first frame.
    ProgressManager::Instance()->qualityLevel = c.quality;
    game.h.engine().LoadSceneNow(kCitySceneIndex);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* culling = camera->GetComponent<engine::LayerCullDistances>();
    ASSERT_NE(culling, nullptr);
    ASSERT_NE(camera->GetComponent<QualityCulling>(), nullptr);
    // These values are written after the load but before the first frame, which is when the
    // quality's set is applied. Written later, they would overwrite the result.
    culling->defaultCullDistance = kSceneDefault;
    culling->SetDistance(14, kSceneLayer14);
    game.h.Step(1, kFrame);
    // The camera's own distances are read, not the component's fields, so the test covers the
    // whole way from quality to camera.
    const auto& d = camera->layerCullDistances;
    EXPECT_FLOAT_EQ(d[0], c.all);
    EXPECT_FLOAT_EQ(d[5], c.all) << "layers without their own distance take the default";
    EXPECT_FLOAT_EQ(d[14], c.l14);
    EXPECT_FLOAT_EQ(d[15], c.l15);
    EXPECT_FLOAT_EQ(d[16], c.l16);
    EXPECT_FLOAT_EQ(d[17], c.l17);
  }
}

}  // namespace
}  // namespace game

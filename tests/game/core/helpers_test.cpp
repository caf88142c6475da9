// Small shared helpers: Remap, RemoveMilliSeconds and DestroyAfterTime.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/testing/harness.h"
#include "game/core/destroy_after_time.h"
#include "game/core/extension_methods.h"
#include "game/core/game_manager.h"

namespace game {
namespace {

using namespace std::chrono_literals;

// Compares the pure helpers with hand-worked results, and tests timed destruction and the
// screenshot key by stepping an engine harness. The stepped tests build their objects under the
// harness, advance it, and then look at what is left. A Ref turns false once its object is
// destroyed, and saved pictures are read back from the harness's data folder.
TEST(Remap, MapsLinearlyWithoutClamping) {
  struct Case {
    float value, from1, to1, from2, to2, expected;
  };
  // Values outside the source range extrapolate: 15 on 0..10 is 1.5 of the way, so 150 on 0..100.
  // A descending target works too: 2 on 0..4 is halfway from 10 to 0, which is 5. With from1 equal
  // to to1 there is no fraction to compute, and the result is the target's start, 20.
  for (const Case& c : {Case{5, 0, 10, 0, 100, 50}, Case{15, 0, 10, 0, 100, 150}, Case{-5, 0, 10, 0, 100, -50},
                        Case{2, 0, 4, 10, 0, 5}, Case{7, 3, 3, 20, 40, 20} /* empty source range */}) {
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected)
        << c.value << " from [" << c.from1 << ", " << c.to1 << "]";
  }
  // Callers truncate the result to an integer through the saturating conversion.
  const float huge = ExtensionMethods::Remap(1e30f, 0, 1, 0, 1);
  // A plain cast of an out-of-range float or a NaN to int is undefined in C++. The conversion pins
  // 1e30 to the largest int and turns NaN into 0.
  EXPECT_EQ(engine::Mathf::TruncToInt(huge), std::numeric_limits<int>::max());
  EXPECT_EQ(engine::Mathf::TruncToInt(ExtensionMethods::Remap(std::numeric_limits<float>::quiet_NaN(), 0, 1, 0, 1)), 0);
}

TEST(RemoveMilliSeconds, KeepsHoursMinutesSeconds) {
  // The whole day is dropped along with the half second, so 26 h 3 min 4.5 s becomes 2 h 3 min 4
  // s.
  const TimeSpan t = std::chrono::duration_cast<TimeSpan>(24h + 2h + 3min + 4500ms);
  EXPECT_EQ(ExtensionMethods::RemoveMilliSeconds(t), std::chrono::duration_cast<TimeSpan>(2h + 3min + 4s));
  EXPECT_EQ(ExtensionMethods::RemoveMilliSeconds(TimeSpan(9999999)), TimeSpan(0));
  // Negative spans are cut toward zero: 30.7 s becomes 30 s, not 31.
  const TimeSpan negative = -std::chrono::duration_cast<TimeSpan>(1h + 30s + 700ms);
  EXPECT_EQ(ExtensionMethods::RemoveMilliSeconds(negative), -std::chrono::duration_cast<TimeSpan>(1h + 30s));
}

struct DistantObjects : ::testing::Test {
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  DistantObjects() {
    engine::GameObject* manager = engine::GameObject::Create("GameManager");
    hub = manager->AddComponent<GameManager>();
    hub->player = engine::GameObject::Create("Player")->AddComponent<PlayerController>();
  }
  // A prop under a parent, `distance` metres from the character.
  engine::GameObject* Prop(float distance, bool withParent) {
    engine::GameObject* parent = withParent ? engine::GameObject::Create("Parent") : nullptr;
    engine::GameObject* prop = engine::GameObject::Create("Prop", parent != nullptr ? parent->transform() : nullptr);
    prop->transform()->SetPosition(engine::Vector3(distance, 0, 0));
    prop->AddComponent<DestroyAfterTime>();
    // Callers watch the object that should be destroyed, which is the parent when there is one.
    // Only the prop was moved, so the distance has to be taken from the prop, not from the object
    // that goes.
    return parent != nullptr ? parent : prop;
  }
};

TEST_F(DistantObjects, FarParentGoesAtTheNextCheckNearOneStays) {
  // The two props lie one metre either side of a 50 m limit.
  engine::Ref<engine::GameObject> near(Prop(49, true));
  engine::Ref<engine::GameObject> far(Prop(51, true));
  h.StepSeconds(29.9, 0.1);
  EXPECT_TRUE(far) << "the first check is after 30 s";
  h.StepSeconds(0.3, 0.1);
  EXPECT_FALSE(far);
  EXPECT_TRUE(near);

  hub->player->transform()->SetPosition(engine::Vector3(-10, 0, 0));  // now 59 m away
  // The clock stands at 31.8 s after this step and at 32.1 s after the next, so the check repeats
  // about two seconds after the first one.
  h.StepSeconds(1.6, 0.1);
  EXPECT_TRUE(near);
  h.StepSeconds(0.3, 0.1);
  EXPECT_FALSE(near);
}

TEST_F(DistantObjects, WithoutParentTheObjectItselfGoes) {
  engine::Ref<engine::GameObject> lone(Prop(80, false));
  h.StepSeconds(30.2, 0.1);
  EXPECT_FALSE(lone);
  EXPECT_EQ(engine::GameObject::Find("GameManager") != nullptr, true);
}

TEST_F(DistantObjects, NothingGoesWithoutACharacter) {
  // Only the hub's reference is emptied. The 40 s below run past the first check and several
  // repeats.
  hub->player.reset();
  engine::Ref<engine::GameObject> far(Prop(500, true));
  h.StepSeconds(40, 0.1);
  EXPECT_TRUE(far);
}

}  // namespace
}  // namespace game

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/input/scripted_input.h"
#include "engine/render/screen.h"
#include "engine/render/texture2d.h"
#include "game/core/screen_shot.h"

namespace game {
namespace {

TEST(ScreenShotKey, SpaceSavesNumberedMapsAtTheQualityFactor) {
  engine::testing::Harness h;
  engine::Screen::SetResolution(32, 18, false);
  engine::ScriptedInput& keys = engine::ScriptedInput::Install();
  auto* shot = engine::GameObject::Create("ScreenShot")->AddComponent<ScreenShot>();
  h.Step();
  keys.TapKey(engine::KeyCode::Space);
  // The frames between the taps let each press be handled before the next one.
  h.Step(3);
  keys.TapKey(engine::KeyCode::Space);
  h.Step(3);
  EXPECT_EQ(shot->i, 2);
  const std::filesystem::path folder(h.dataFolder());
  // Numbering starts at 0, so two taps give Map 0 and Map 1 and no Map 2. This one is an ASSERT
  // because the file is decoded below.
  ASSERT_TRUE(std::filesystem::exists(folder / "Map 0"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Map 1"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Map 2"));
  std::ifstream file(folder / "Map 0", std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  engine::Texture2D image(1, 1);
  ASSERT_TRUE(image.LoadImage(png));
  // Each side is four times the screen's, so 32 x 18 is saved as 128 x 72. The 1 x 1 texture takes
  // its size from the loaded picture.
  EXPECT_EQ(image.width(), 32 * 4);
  EXPECT_EQ(image.height(), 18 * 4);
}

}  // namespace
}  // namespace game

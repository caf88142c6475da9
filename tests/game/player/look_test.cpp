// The view on the booted city: drags right of the joystick turn the character, the
// fly-over of a switch holds the view.

#include "game/player/look.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/testing/harness.h"
#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

// Feeds scripted touches, gyroscope rates and recoil to the player's Look in the booted city and
// checks the angles that come out. Look gathers these into yaw and pitch, then writes yaw to the
// body and pitch to the camera's own transform. Input takes effect only when a frame runs, so the
// harness is stepped after each change before anything is read.
class View : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  Look* look = nullptr;
  engine::Transform* body = nullptr;

  void SetUp() override {
    // Drags count as a share of the screen, so the size is fixed to make the expected angles
    // exact.
    engine::Screen::SetNativeResolution(1200, 600);
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, 0.02);
    PlayerController* player = GameManager::Instance()->player.get();
    look = player->look();
    body = player->transform();
  }

  /// Drags one finger from `from` by `by` pixels over a few frames.
  void Drag(engine::Vector2 from, engine::Vector2 by) {
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    input.BeginTouch(0, from);
    // The finger rests for a frame before it moves, so the drag has a starting point to be
    // measured from.
    h.Step(1, 0.02);
    for (int i = 1; i <= 4; ++i) {
      input.MoveTouch(0, from + by * (static_cast<float>(i) / 4.0f));
      h.Step(1, 0.02);
    }
    input.EndTouch(0);
    h.Step(3, 0.02);
  }
};

TEST_F(View, DragsRightOfTheJoystickTurnTheBodyAndPitchTheCamera) {
  look->sensitivity = 120.0f;
  // 300 of 1200 is a quarter of the width and 150 of 600 a quarter of the height; at sensitivity
  // 120 each gives 30 degrees. Looking up is negative, and -30 reads back as 330 from the Euler
  // angles.
  Drag(engine::Vector2(900, 300), engine::Vector2(300, 150));  // a quarter width right, a quarter height up
  EXPECT_NEAR(look->yaw, 30.0f, 0.01f);
  EXPECT_NEAR(look->pitch, -30.0f, 0.01f) << "dragging up looks up";
  EXPECT_NEAR(body->eulerAngles().y, 30.0f, 0.1f);
  EXPECT_NEAR(look->transform()->localEulerAngles().x, 330.0f, 0.1f);

  // The finger goes from 100 to 350 and so stays left of 400, a third of the width, all the way.
  Drag(engine::Vector2(100, 300), engine::Vector2(250, 0));  // on the joystick's third
  EXPECT_NEAR(look->yaw, 30.0f, 0.01f);

  look->SetPitchYaw(200.0f, 0.0f);
  h.Step(1, 0.02);
  EXPECT_EQ(look->pitch, 89.0f) << "the view stops short of straight down";
}

TEST_F(View, ATouchOnTheThirdLineTurnsNothing) {
  // The line itself belongs to the joystick; one pixel further, at 401, the same drag turns the
  // view.
  Drag(engine::Vector2(400, 300), engine::Vector2(0, 100));  // x stays exactly at a third of 1200
  EXPECT_EQ(look->pitch, 0.0f);
  Drag(engine::Vector2(401, 300), engine::Vector2(0, 100));
  EXPECT_LT(look->pitch, 0.0f);
}

TEST_F(View, RecoilClimbsTheViewAndDecaysInASecond) {
  look->SetPitchYaw(200.0f, 0.0f);
  look->SetRecoil(1.0f);
  h.Step(1, 0.02);
  EXPECT_FLOAT_EQ(look->pitch, 89.0f - 0.96f) << "clamped first, then the decayed recoil";
  look->SetPitchYaw(0.0f, 0.0f);
  // Clears what the first kick left, so that the second is measured from zero.
  look->recoil = 0.0f;
  look->SetRecoil(2.0f);
  h.StepSeconds(0.5, 0.02);
  // Recoil runs out in a second whatever its size, so 2 is down to about 1 at half time.
  EXPECT_NEAR(look->recoil, 1.0f, 0.03f);
  EXPECT_LT(look->pitch, -10.0f) << "the view climbs while recoil is pending";
  h.StepSeconds(0.5, 0.02);
  EXPECT_NEAR(look->recoil, 0.0f, 1e-5f);
  h.Step(1, 0.02);
  // Exactly zero, not merely small: any remainder would keep moving the pitch, which must now hold
  // still.
  EXPECT_EQ(look->recoil, 0.0f);
  const float settled = look->pitch;
  h.Step(5, 0.02);
  EXPECT_EQ(look->pitch, settled);
}

TEST_F(View, AStillGyroscopeDoesNotDriftAndATurningOneTurns) {
  engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
  // Look takes the gyroscope setting from this manager; support and the sensor itself are switched
  // on separately below.
  auto* settings = keep->AddComponent<ProgressManager>();
  settings->enableGyro = true;
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  input.SetGyroSupported(true);
  engine::Input::gyro().SetEnabled(true);
  // The device is tilted but not turning, so a view that followed the attitude instead of the rate
  // would move here.
  input.SetGyro(engine::Vector3::zero(), engine::Quaternion::Euler(10, 20, 30));
  h.Step(50, 0.02);
  EXPECT_EQ(look->pitch, 0.0f);
  EXPECT_EQ(look->yaw, 0.0f);
  input.SetGyro(engine::Vector3(0, -1.0f, 0), engine::Quaternion::identity());
  h.Step(10, 0.02);
  // Ten frames at a rate of 1 give 10 times the sensitivity; scaled by the 0.02 s frame time it
  // would be only 0.2 times.
  EXPECT_NEAR(look->yaw, 10.0f * look->gyroSensitivity, 0.001f) << "a rate per frame, not per second";
}

TEST_F(View, HoldsDuringACharacterSwitch) {
  GameManager::Instance()->IsSwitching = true;
  Drag(engine::Vector2(900, 300), engine::Vector2(300, 0));
  EXPECT_EQ(look->yaw, 0.0f);
}

// A still view writes no turn, so the character and its camera stay unmarked; a new
// heading or pitch is written the same frame.
TEST(LookWrites, AStillViewMarksNothingAndATurnIsWrittenAtOnce) {
  engine::testing::Harness h;
  engine::GameObject* body = engine::GameObject::Create("Body");
  engine::GameObject* pivot = engine::GameObject::Create("Pivot", body->transform());
  engine::GameObject* camera = engine::GameObject::Create("Camera", pivot->transform());
  auto* look = camera->AddComponent<Look>();
  h.Step(3, 0.02);
  // The flag stays set until someone clears it, so the marks from the first frames are wiped
  // before the still view is watched.
  for (engine::Transform* t : {body->transform(), pivot->transform(), camera->transform()}) t->hasChanged = false;
  h.Step(2, 0.02);
  EXPECT_FALSE(body->transform()->hasChanged);
  EXPECT_FALSE(camera->transform()->hasChanged);

  look->SetPitchYaw(-20.0f, 40.0f);
  h.Step(1, 0.02);
  EXPECT_TRUE(body->transform()->hasChanged);
  EXPECT_TRUE(camera->transform()->hasChanged);
  // The heading goes to the body at the top of the chain and the pitch to the camera, where -20
  // reads back as 340.
  EXPECT_NEAR(body->transform()->eulerAngles().y, 40.0f, 0.01f);
  EXPECT_NEAR(camera->transform()->localEulerAngles().x, 340.0f, 0.01f);
}

}  // namespace
}  // namespace game

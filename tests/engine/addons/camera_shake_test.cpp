// The camera shake: bounded offsets around the rest pose, fade in and out, and the target
// left alone once the shakes are over.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/addons/camera_shake.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Gives each test a rig with a camera under it and a shaker on an object of its own, so either can
// be destroyed without the other. The target is left unset; a test that needs one sets camToShake
// itself.
class CameraShakeTest : public ::testing::Test {
 protected:
  CameraShakeTest() {
    rig = GameObject::Create("Rig");
    cam = GameObject::Create("FirstPersonCharacter_Cam", rig->transform());
    shake = GameObject::Create("Shaker")->AddComponent<CameraShake>();
  }
  // Euler angles may read as 0 to 360, so a small negative turn such as 358 is mapped to -2 before
  // its size is compared.
  static float Angle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

  Harness h;
  GameObject* rig = nullptr;
  GameObject* cam = nullptr;
  CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, ShakeStaysWithinItsMagnitudeAndEndsAtRest) {
  // As the game shakes the on-foot camera: its parent, resting at (0, 1.8, 0).
  rig->transform()->SetLocalPosition({5, 5, 5});
  shake->camToShake = rig->transform();
  // The rig starts at (5, 5, 5), 3.2 or more from this rest pose on each axis. The 0.6 limit below
  // therefore also proves that the shake moves the target to the rest pose instead of adding to
  // where it was.
  shake->restPositionOffset = {0, 1.8f, 0};
  shake->restRotationOffset = {0, 0, 0};
  ASSERT_NE(shake->ShakeOnce(4.0f, 4.0f, 0.75f, 1.0f), 0);

  float largestMove = 0.0f;
  for (int frame = 0; frame < 100; ++frame) {  // 1.75 s of shaking and a little more
    h.Step(1, 0.02);
    const Vector3 offset = rig->transform()->localPosition() - Vector3(0, 1.8f, 0);
    const Vector3 angles = rig->transform()->localEulerAngles();
    for (float v : {offset.x, offset.y, offset.z}) {
      // The limit is 4.0 * 0.15 = 0.6 per axis, with a little room for rounding.
      EXPECT_LE(std::fabs(v), 4.0f * 0.15f + 1e-4f);
      largestMove = std::max(largestMove, std::fabs(v));
    }
    for (float a : {angles.x, angles.y, angles.z}) EXPECT_LE(std::fabs(Angle(a)), 4.0f + 1e-3f);
  }
  EXPECT_GT(largestMove, 0.05f);  // it did shake
  EXPECT_EQ(shake->activeShakeCount(), 0);
  // Compared exactly: the end of the shake must leave the rest pose itself, not a small remainder
  // of the last offset.
  EXPECT_EQ(rig->transform()->localPosition(), Vector3(0, 1.8f, 0));
  EXPECT_EQ(rig->transform()->localRotation(), Quaternion::identity());

  // Over: the camera's own code moves it freely again.
  rig->transform()->SetLocalPosition({1, 2, 3});
  // Three more steps show that an idle shaker no longer writes the rest pose over the new
  // position.
  h.Step(3, 0.02);
  EXPECT_EQ(rig->transform()->localPosition(), Vector3(1, 2, 3));
}

TEST_F(CameraShakeTest, FadesInThenOutOverTheGivenTimes) {
  shake->camToShake = cam->transform();
  shake->ShakeOnce(4.0f, 4.0f, 1.0f, 1.0f);
  h.Step(1, 0.02);
  const float early = shake->positionOffset().magnitude();
  // The limit comes to 0.0216, far below the 0.6 per axis that the first test allows a shake of
  // the same magnitude.
  EXPECT_LE(early, 4.0f * 0.02f * 0.27f);  // the fade is at 2 % on the first frame
  // Fade in and fade out take 2.0 s together. At 1.92 s the shake still counts as active, and at
  // 2.12 s it is gone.
  h.StepSeconds(1.9, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 1);
  h.StepSeconds(0.2, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 0);
}

TEST_F(CameraShakeTest, ShakesAddUpAndEndOnTheirOwn) {
  shake->camToShake = cam->transform();
  // This shake lasts 0.2 s and the next one 1.5 s. Both are active after one step, only the longer
  // at 0.42 s, and neither at 1.62 s.
  shake->ShakeOnce(1.0f, 3.0f, 0.1f, 0.1f);
  shake->ShakeOnce(2.0f, 3.0f, 0.5f, 1.0f);
  h.Step(1, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 2);
  h.StepSeconds(0.4, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 1);
  h.StepSeconds(1.2, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 0);
}

TEST_F(CameraShakeTest, WithoutTargetShakesRunOutAndNothingMoves) {
  cam->transform()->SetLocalPosition({0, 1, 0});
  // With camToShake unset the shake must still run out, after 0.2 s, and the camera must stay
  // where it was put.
  shake->ShakeOnce(4.0f, 4.0f, 0.1f, 0.1f);
  h.StepSeconds(0.5, 0.02);
  EXPECT_EQ(shake->activeShakeCount(), 0);
  EXPECT_EQ(cam->transform()->localPosition(), Vector3(0, 1, 0));
}

TEST_F(CameraShakeTest, TargetDestroyedMidShakeIsSafe) {
  shake->camToShake = cam->transform();
  shake->ShakeOnce(4.0f, 4.0f, 0.1f, 1.0f);
  h.Step(5, 0.02);
  Destroy(cam);
  // The shake lasts 1.1 s and only 0.1 s has passed, so these steps run a live shake whose target
  // is gone.
  h.Step(5, 0.02);
  EXPECT_FALSE(shake->camToShake);
}

TEST_F(CameraShakeTest, NonFiniteShakeIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A return of 0 means refused; the first test expects a non-zero value for an accepted shake.
  // NaN is tried as the magnitude and infinity as a fade time.
  EXPECT_EQ(shake->ShakeOnce(nan, 4.0f, 0.75f, 1.0f), 0);
  EXPECT_EQ(shake->ShakeOnce(4.0f, 4.0f, std::numeric_limits<float>::infinity(), 1.0f), 0);
  EXPECT_EQ(shake->activeShakeCount(), 0);
  EXPECT_TRUE(h.Logged("CameraShake: shake with a non-finite value refused"));
}

TEST_F(CameraShakeTest, InstanceIsTheSceneShakeUntilDestroyed) {
  EXPECT_EQ(CameraShake::Instance(), shake);
  Destroy(shake->gameObject());
  // The step lets the destruction take effect before the instance is read again.
  h.Step();
  EXPECT_EQ(CameraShake::Instance(), nullptr);
}

}  // namespace
}  // namespace engine::testing

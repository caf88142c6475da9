// The car camera: the angle button's cycle, the touch orbit (where it starts, how long it
// holds, the swing back, two fingers), the trail at speed and the arrest creep.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/core/game_manager.h"
#include "game/vehicles/basic_camera_input.h"
#include "game/vehicles/camera_control.h"
#include "tests/game/vehicles/vehicle_rig.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;
namespace templates = vehicle_templates;

// Drives the car camera with scripted touches and reads back its state after fixed steps.
// CameraRig builds the camera hierarchy and Follow puts a sedan in front of it; tests then press
// the angle button, drag fingers, or set the busted flag. The trail test uses a gliding body in
// place of the car and measures the gap with RigWatch. Touches are given in pixels of this fixed
// screen size, so a share of the width turns into a known position.
constexpr int kWidth = 1000;
constexpr int kHeight = 600;

/// Where the rig stands relative to the car, read right after the camera's physics step.
class RigWatch : public engine::Component {
 public:
  // The high order puts this after components with lower ones in the same step. At 80 m/s a body
  // covers 1.6 m per 0.02 s step, so a gap read one step out would swamp the 0.01 m tolerance.
  static constexpr int kExecutionOrder = 1000;
  engine::Ref<engine::Transform> car, rig;
  engine::Ref<engine::Rigidbody> body;
  float behind = 0.0f;
  float speed = 0.0f;
  void FixedUpdate() override {
    // The references are filled in after AddComponent, so a step before that is skipped.
    if (!car || !rig || !body) return;
    const Vector3 gap = car->position() - rig->position();
    // Height is dropped because the camera may stand above the car; only the horizontal gap counts
    // as trail.
    behind = Vector3(gap.x, 0.0f, gap.z).magnitude();
    speed = body->velocity().magnitude();
  }
};

// A VehicleRig with a camera on top: the rig object carries CameraControl and the button input,
// the anchor is its child, and the eye with the Camera is the anchor's child. Tests read the eye
// through `view`, so its local position and rotation are relative to the anchor.
struct CameraRig : VehicleRig {
  engine::ScriptedInput* input = nullptr;
  CameraControl* follow = nullptr;
  BasicCameraInput* buttons = nullptr;
  engine::GameObject* camBtn = nullptr;
  engine::Transform* view = nullptr;

  CameraRig() {
    input = &engine::ScriptedInput::Install();
    engine::Screen::SetResolution(kWidth, kHeight, false);
    engine::GameObject* rig = engine::GameObject::Create("CarCamera");
    engine::GameObject* anchor = engine::GameObject::Create("CamAnchor", rig->transform());
    engine::GameObject* eye = engine::GameObject::Create("Camera", anchor->transform());
    auto* camera = eye->AddComponent<engine::Camera>();
    view = eye->transform();
    follow = rig->AddComponent<CameraControl>();
    follow->cam = camera;
    follow->camAnchor = anchor->transform();
    buttons = rig->AddComponent<BasicCameraInput>();
    camBtn = engine::GameObject::Create("CameraButton");
  }

  /// A sedan on the road with the camera on it.
  VehicleParent* Follow() {
    VehicleParent* car = Spawn(templates::kSedan, {0, 0.8f, 0});
    follow->camBtn = camBtn;
    follow->SetTargets(car->transform(), car->transform()->Find("FirstPersonView"));
    Steps(2);
    return car;
  }
};

TEST(CarCamera, ThreeAnglePressesComeBackToTheFollowCamera) {
  CameraRig rig;
  rig.Follow();
  struct After {
    CameraAngle angle;
    Vector3 local;
    float nearClip;
  };
  // The presses build on each other, so the order of the cases is the cycle itself. The last one
  // must undo what the earlier ones changed: the near clip goes from 0.12 back to 0.3 and the
  // top-down offset returns to zero.
  for (const After& a : {After{CameraAngle::FirstPerson, {0, 0, 0}, 0.12f}, After{CameraAngle::TopDown, {0, 25, -5}, 0.3f},
                         After{CameraAngle::Far, {0, 0, 0}, 0.3f}}) {
    rig.buttons->ChangeCameraAngle();
    EXPECT_EQ(rig.follow->angle, a.angle);
    EXPECT_EQ(rig.view->localPosition(), a.local);
    EXPECT_FLOAT_EQ(rig.follow->cam->nearClipPlane, a.nearClip);
  }
  EXPECT_EQ(rig.view->localRotation(), engine::Quaternion::identity());
}

TEST(CarCamera, ATouchInTheMiddleOrbitsAndOneAtAFifthOfTheWidthDoesNot) {
  struct Case {
    float x;
    bool orbits;
  };
  // On the 1000-pixel width these are x = 500, 200 and 740: the middle, a point too far left, and
  // one still inside on the right.
  for (const Case& c : {Case{0.5f, true}, Case{0.2f, false}, Case{0.74f, true}}) {
    SCOPED_TRACE(c.x);
    CameraRig rig;
    rig.Follow();
    rig.input->BeginTouch(4, {c.x * kWidth, 0.5f * kHeight});
    rig.Steps(1);
    EXPECT_EQ(rig.follow->rotateCam, c.orbits);
    // Id 4 on the only touch tells the finger's id apart from its index, which would be 0. -1
    // means no finger is orbiting.
    EXPECT_EQ(rig.follow->rotationID, c.orbits ? 4 : -1);
    EXPECT_EQ(rig.camBtn->activeSelf(), !c.orbits) << "the camera button hides while orbiting";
  }
}

TEST(CarCamera, AReleasedOrbitHoldsThenSwingsBackAndTheButtonReturns) {
  CameraRig rig;
  rig.Follow();
  rig.input->BeginTouch(0, {500, 300});
  rig.Steps(1);
  // Ten moves of 20 pixels, one per step, take the finger from x = 500 to 700, so the camera sees
  // a steady drag and not a single jump.
  for (int i = 0; i < 10; ++i) {
    rig.input->MoveTouch(0, {500.0f + 20.0f * static_cast<float>(i + 1), 300});
    rig.Steps(1);
  }
  engine::Transform* pivot = rig.follow->camRotAnchor.get();
  ASSERT_NE(pivot, nullptr);
  // DeltaAngle measures the short way round, so a pivot at 350 degrees counts as 10 degrees off
  // and not 350.
  EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(pivot->localEulerAngles().y, 0.0f)), 5.0f) << "the drag turned it";
  rig.input->EndTouch(0);
  // The two runs straddle the 2.25 s hold: at 2.2 s the orbit still stands, at 2.3 s the swing
  // back has begun. rotateCam stays true through both phases and drops only once the pivot is
  // home.
  rig.Run(2.2);
  EXPECT_TRUE(rig.follow->rotateCam);
  EXPECT_FALSE(rig.follow->exitRotation) << "held for 2.25 s";
  EXPECT_FALSE(rig.camBtn->activeSelf());
  rig.Run(0.1);
  EXPECT_TRUE(rig.follow->exitRotation) << "swinging back";
  rig.Run(3.0);
  EXPECT_FALSE(rig.follow->rotateCam);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(pivot->localEulerAngles().y, 0.0f), 0.0f, 1e-3f);
  EXPECT_TRUE(rig.camBtn->activeSelf());
}

TEST(CarCamera, TheOrbitingFingerIsKnownByItsIdWhenAnotherLiftsFirst) {
  CameraRig rig;
  rig.Follow();
  rig.input->BeginTouch(3, {100, 100});  // at the edge: no orbit
  rig.Steps(1);
  rig.input->BeginTouch(5, {500, 300});
  rig.Steps(1);
  ASSERT_EQ(rig.follow->rotationID, 5);
  // With finger 3 gone, finger 5 is the only touch left and its place among the touches can
  // change, so only a lookup by id keeps following it.
  rig.input->EndTouch(3);
  rig.Steps(1);
  EXPECT_EQ(rig.follow->rotationID, 5) << "another finger lifting leaves the orbiting one";
  rig.input->EndTouch(5);
  rig.Steps(1);
  EXPECT_EQ(rig.follow->rotationID, -1);
  // About 2.02 s after the release the hold still runs. The finger never moved, so there is no
  // drag to swing back from and another half second is enough to end the orbit.
  rig.Run(2.0);
  EXPECT_TRUE(rig.follow->rotateCam);
  rig.Run(0.5);
  EXPECT_FALSE(rig.follow->rotateCam) << "lifting the orbiting finger ends the orbit";
  EXPECT_TRUE(rig.camBtn->activeSelf());
}

TEST(CarCamera, TheFollowCameraTrailsAMetrePer20MetresASecondUpTo2) {
  struct Case {
    float speed;
    float trail;
  };
  // The trail is speed / 20 capped at 2: 20 m/s gives 1 m, while 50 m/s would give 2.5 m and is
  // held at 2.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{20.0f, 1.0f}, Case{50.0f, 2.0f}, Case{80.0f, 2.0f}}) {
    SCOPED_TRACE(c.speed);
    CameraRig rig;
    // A bare body gliding without gravity, so the speed holds.
    engine::GameObject* puck = engine::GameObject::Create("Puck");
    puck->transform()->SetPosition(Vector3(0, 50, 0));
    auto* body = puck->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // The base distance is set here so that it can be subtracted from the measured gap below,
    // leaving the trail alone.
    rig.follow->distance = 5.0f;
    rig.follow->SetTargets(puck->transform(), nullptr);
    auto* watch = puck->AddComponent<RigWatch>();
    watch->car = puck->transform();
    watch->rig = rig.follow->transform();
    watch->body = body;
    body->SetVelocity(Vector3(0, 0, c.speed));
    rig.Steps(3);
    EXPECT_NEAR(watch->speed, c.speed, 0.05f);
    EXPECT_NEAR(watch->behind - 5.0f, c.trail, 0.01f);
  }
}

TEST(CarCamera, WhileBustedTheCameraCreepsTowardTheCarAndRolls) {
  CameraRig rig;
  rig.Follow();
  auto* hub = rig.Manager<GameManager>("GameManager");
  hub->busted = true;
  // The creep is measured from zero; any offset left in the eye would break both the first
  // comparison with lastZ and the closed form at the end.
  rig.view->SetLocalPosition(Vector3::zero());
  rig.view->SetLocalRotation(engine::Quaternion::identity());
  float lastZ = 0.0f;
  float lastRoll = 0.0f;
  // Each pass is 50 steps, and every step covers 0.004 of what remains to 1 m, so z after n steps
  // is 1 - 0.996^n: roughly 0.18, 0.33 and 0.45 after the three seconds. It keeps growing without
  // reaching 1, and the roll is held below 10 degrees in the same way.
  for (int second = 0; second < 3; ++second) {
    rig.Run(1.0);
    const float z = rig.view->localPosition().z;
    const float roll = rig.view->localEulerAngles().z;
    EXPECT_GT(z, lastZ);
    EXPECT_LT(z, 1.0f);
    EXPECT_GT(roll, lastRoll);
    EXPECT_LT(roll, 10.0f);
    lastZ = z;
    lastRoll = roll;
  }
  // 0.2 per second of the way each frame: about 11 % of a metre after 3 s... of 50 frames a second.
  EXPECT_NEAR(lastZ, 1.0f - std::pow(1.0f - 0.2f * 0.02f, 150.0f), 0.01f);
}

}  // namespace
}  // namespace game::testing

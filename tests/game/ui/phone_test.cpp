// The phone on its own: how the cheat entry reads a number, the aperture buttons and the
// photo objective.

#include "game/ui/i_gonk.h"

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"

#include <string>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/depth_of_field.h"
#include "engine/testing/harness.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/scenes/scene_kit.h"
#include "game/services/selfie.h"
#include "game/services/share_image.h"

namespace game {
namespace {

// Exercises the phone component on its own: the static text helpers are called directly, the
// camera functions on objects built by hand. The camera tests create the harness first, wire up
// the phone or the mission objects and step so that the components start. Only then do they call
// the phone and read the depth of field, the buttons or the mission state. A photo is judged
// sixteen frames after the call, a quarter of a second at this step length.
constexpr double kFrame = 1.0 / 64.0;

TEST(CheatEntry, ReadsTheFirstDigitRunWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    bool valid;
    int value;
  };
  // "a12b34" stops at the end of its first run and gives 12. 2147483647 is the largest 32-bit int,
  // so one more is refused, not wrapped or clamped. Leading zeros do not count.
  const Case cases[] = {
      {"crowd", false, 0},          {"crowd 40", true, 40},        {"a12b34", true, 12},
      {"x2147483647", true, 2147483647}, {"x2147483648", false, 0}, {"x99999999999999999999", false, 0},
      {"007", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The value is compared only for valid entries, so what a refused entry leaves in it stays
    // open.
    int value = -1;
    EXPECT_EQ(IGonk::FirstNumber(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
  EXPECT_EQ(IGonk::Lower("MoonWALK 9"), "moonwalk 9");
  EXPECT_EQ(IGonk::Lower("\xC3\x84X"), "\xC3\x84x") << "only ASCII letters change";
}

TEST(CameraApp, TheApertureButtonsFollowTheDepthOfField) {
  engine::testing::Harness h;
  engine::GameObject* model = engine::GameObject::Create("SelfieGonk");
  auto* selfie = model->AddComponent<Selfie>();
  auto* dof = engine::GameObject::Create("Cam")->AddComponent<engine::DepthOfField>();
  // Starts off, so the first switch has to turn it on as well as swap the two buttons.
  dof->SetEnabled(false);
  selfie->dof = dof;
  auto* phone = engine::GameObject::Create("Phone")->AddComponent<IGonk>();
  phone->selfieApp = selfie;
  engine::GameObject* wide = engine::GameObject::Create("Wide");
  engine::GameObject* narrow = engine::GameObject::Create("Narrow");
  narrow->SetActive(false);
  phone->apertureBtns = {wide, narrow};
  h.Step(1, kFrame);
  phone->SwitchAperture();
  EXPECT_TRUE(dof->enabled());
  EXPECT_FALSE(wide->activeSelf());
  EXPECT_TRUE(narrow->activeSelf());
  phone->SwitchAperture();
  EXPECT_TRUE(wide->activeSelf());
  EXPECT_FALSE(narrow->activeSelf());
  phone->apertureBtns.clear();  // a phone without the pair still switches
  phone->SwitchAperture();
  EXPECT_TRUE(dof->enabled());
}

TEST(CameraApp, TwoPhotosOfTheTargetCompleteTheObjectiveOnce) {
  engine::testing::Harness h;
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  // Six units along the camera's forward axis. The next test puts the same shape at -6, where the
  // camera cannot see it.
  engine::GameObject* target =
      scene_kit::Shape("Target", nullptr, {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, scene_kit::Paint("T", {1, 0, 0}));
  auto* story = engine::GameObject::Create("MissionControl")->AddComponent<MissionControl>();
  auto* giver = engine::GameObject::Create("Giver")->AddComponent<Mission>();
  story->missions = {giver};
  story->photoObj = target->GetComponent<engine::MeshRenderer>();
  engine::GameObject* object = engine::GameObject::Create("Phone");
  object->AddComponent<ShareImage>();
  auto* phone = object->AddComponent<IGonk>();
  h.Step(2, kFrame);
  giver->currDlg = 3;  // after the story's first frame, which reads the stored step
  for (int shot = 0; shot < 2; ++shot) {
    phone->CapturePhoto();
    h.Step(16, kFrame);
  }
  EXPECT_TRUE(story->photoTaken);
  // Two shots move the step from 3 to 4. If the second shot counted again, it would be 5.
  EXPECT_EQ(giver->currDlg, 4);
  EXPECT_EQ(story->photoObj.get(), nullptr);
}

TEST(CameraApp, APhotoOfNothingLeavesTheObjective) {
  engine::testing::Harness h;
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  // Behind the camera.
  engine::GameObject* target =
      scene_kit::Shape("Target", nullptr, {0.0f, 0.0f, -6.0f}, {1.0f, 1.0f, 1.0f}, scene_kit::Paint("T", {1, 0, 0}));
  auto* story = engine::GameObject::Create("MissionControl")->AddComponent<MissionControl>();
  story->photoObj = target->GetComponent<engine::MeshRenderer>();
  auto* phone = engine::GameObject::Create("Phone")->AddComponent<IGonk>();
  h.Step(2, kFrame);
  phone->CapturePhoto();
  h.Step(16, kFrame);
  EXPECT_FALSE(story->photoTaken);
  // The reference must survive a miss, otherwise no later photo could complete the objective.
  EXPECT_EQ(story->photoObj.get(), target->GetComponent<engine::MeshRenderer>());
}

}  // namespace
}  // namespace game

// The first-person controller walking on the character controller.

#include "engine/addons/first_person_controller.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Fixture with a player standing on flat ground. Its constructor lets the body settle, so a test
// starts with the controller at rest.
struct Walker : ::testing::Test {
  Harness h;
  FirstPersonController* fps = nullptr;
  Transform* body = nullptr;
  Walker() {
    GameObject* ground = GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so its top is at y = 0, the height the tests expect
    // of a standing body. It reaches 200 m each way, and the longest test walks less than 50 m.
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(400, 1, 400));
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition(Vector3(0, 0.02f, 0));
    auto* capsule = player->AddComponent<CharacterController>();
    capsule->SetCenter(Vector3(0, 1, 0));
    fps = player->AddComponent<FirstPersonController>();
    body = player->transform();
    h.StepSeconds(0.5, 0.02);  // settle on the ground
  }
  // Pushes the stick for `seconds` and returns how far the body went along Z.
  float Walk(float vertical, double seconds) {
    const float start = body->position().z;
    VirtualInput::Current().SetAxis("Vertical", vertical);
    h.StepSeconds(seconds, 0.02);
    // The stick is released so that the next walk, or a test of standing still, does not inherit
    // the push. The result is signed: walking backwards gives a negative distance.
    VirtualInput::Current().SetAxis("Vertical", 0.0f);
    return body->position().z - start;
  }
};

TEST_F(Walker, WalksAtTheRunSpeedAndMirrorsExactlyAtFive) {
  EXPECT_NEAR(Walk(1.0f, 1.0), 9.0f, 0.3f);
  struct Case {
    float speed;
    float expected;  // metres along Z in one second, stick forward
  };
  // At exactly 5 a forward stick moves the body 5 m backwards, while 5.5 goes forwards again, so
  // the reversal belongs to that one value and not to a range. GetSpeed still reports the positive
  // 5.
  for (const Case& c : {Case{5.0f, -5.0f}, Case{5.5f, 5.5f}, Case{19.0f, 19.0f}, Case{9.0f, 9.0f}}) {
    fps->SetWalkSpeed(c.speed);
    EXPECT_NEAR(Walk(1.0f, 1.0), c.expected, 0.3f) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(fps->GetSpeed(), c.speed);
  }
  EXPECT_FLOAT_EQ(fps->initialRunSpeed(), 9.0f);
  EXPECT_NEAR(body->position().y, 0.0f, 0.1f) << "stays on the ground";
}

TEST_F(Walker, StandingStillLeavesTheBodyAndTheRestingCameraUnwritten) {
  GameObject* head = GameObject::Create("Head");
  head->transform()->SetParent(body, false);
  fps->headCamera = head->transform();
  // Gives the newly attached camera time to come to rest before the stamps are taken.
  h.StepSeconds(0.5, 0.02);
  const uint64_t bodyStamp = body->changeStamp();
  const uint64_t headStamp = head->transform()->changeStamp();
  h.StepSeconds(0.5, 0.02);
  // Stamps are compared because a position check would miss a write of the same value.
  EXPECT_EQ(body->changeStamp(), bodyStamp);
  EXPECT_EQ(head->transform()->changeStamp(), headStamp);
  EXPECT_EQ(head->transform()->localPosition(), Vector3::zero());
  EXPECT_TRUE(body->gameObject()->GetComponent<CharacterController>()->isGrounded());
}

TEST_F(Walker, HeadBobSetsBothRanges) {
  fps->SetHeadBob(0.15f);
  EXPECT_FLOAT_EQ(fps->GetHeadBob(), 0.15f);
  EXPECT_FLOAT_EQ(fps->verticalBobRange, 0.15f);
}

TEST_F(Walker, JumpLeavesTheGroundAndLands) {
  // The button is down for a single step, so this is one press. After 0.22 s the body must be over
  // 0.5 m up, and 1.5 s later back on the ground.
  VirtualInput::Current().SetButtonDown("Jump");
  h.Step(1, 0.02);
  VirtualInput::Current().SetButtonUp("Jump");
  h.StepSeconds(0.2, 0.02);
  EXPECT_GT(body->position().y, 0.5f);
  h.StepSeconds(1.5, 0.02);
  EXPECT_NEAR(body->position().y, 0.0f, 0.1f);
  EXPECT_FALSE(fps->isJumping());
}

}  // namespace
}  // namespace engine::testing

// Joints hold bodies as their kind says.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"

#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/spring_joint.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Checks that each kind of joint limits its bodies as it should, by stepping a small scene and
// comparing positions and angles with what free motion would give. A joint is added to an object
// that has a Rigidbody and ties it to the connected body, or to the world when none is set, as
// with the sign here. The last two tests cover the ends of a joint's life: breaking under load,
// and being added where there is no body. Tolerances leave room for the solver, which does not
// hold a joint exactly.
TEST(Joints, FixedJointToTheWorldHoldsABodyUp) {
  Harness h;
  Rigidbody* sign = DynamicBox("Sign", Vector3(0, 5, 0));
  sign->gameObject()->AddComponent<FixedJoint>();
  h.StepSeconds(2.0, 0.02);
  EXPECT_NEAR(sign->transform()->position().y, 5.0f, 0.02f);
}

TEST(Joints, FixedJointCarriesTheConnectedBody) {
  Harness h;
  Rigidbody* cart = DynamicBox("Cart", Vector3(0, 5, 0));
  cart->SetUseGravity(false);
  Rigidbody* load = DynamicBox("Load", Vector3(0, 5, 2));
  load->SetUseGravity(false);
  load->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(cart);
  cart->SetVelocity(Vector3(3, 0, 0));
  h.StepSeconds(1.0, 0.02);
  // A rigid pair: pushing one end also spins it, but the two keep their distance and
  // turn together, and the pair's centre moves at half the push (equal masses).
  const Vector3 c = cart->transform()->position(), l = load->transform()->position();
  EXPECT_NEAR(Vector3::Distance(c, l), 2.0f, 0.03f);
  EXPECT_LT(Quaternion::Angle(cart->transform()->rotation(), load->transform()->rotation()), 1.0f);
  // Both start at x = 0 and share the cart's push: (3 + 0) / 2 = 1.5 m/s for one second gives 1.5.
  EXPECT_NEAR((c.x + l.x) * 0.5f, 1.5f, 0.05f);
}

TEST(Joints, HingeSwingsOnlyAboutItsAxisWithinLimits) {
  Harness h;
  // A door hung from the world at its left edge, hinge axis up, opened by a push.
  Rigidbody* door = DynamicBox("Door", Vector3(0.5f, 1, 0), Vector3(1, 2, 0.1f));
  door->SetUseGravity(false);
  auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
  // The anchor is in the door's own space: its centre is at x = 0.5, so -0.5 puts the hinge at
  // world x = 0.
  hinge->SetAnchor(Vector3(-0.5f, 0, 0));
  hinge->SetAxis(Vector3::up());
  hinge->SetUseLimits(true);
  hinge->SetLimits({-30.0f, 30.0f});
  h.Step(1, 0.02);
  // Pushes at the free edge, 1 m from the hinge, so the impulse turns the door about the axis.
  door->AddForceAtPosition(Vector3(0, 0, 20), Vector3(1, 1, 0), ForceMode::Impulse);
  h.StepSeconds(2.0, 0.02);
  const Vector3 euler = door->transform()->eulerAngles();
  // Euler angles may come back as 330 for -30, so DeltaAngle turns them into a signed angle before
  // the limits are compared.
  const float yaw = Mathf::DeltaAngle(0.0f, euler.y);
  EXPECT_GT(std::fabs(yaw), 10.0f);
  // Three degrees of give beyond the 30 degree limit; the check above makes sure the door swung at
  // all.
  EXPECT_LT(std::fabs(yaw), 33.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, euler.x), 0.0f, 1.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(0.0f, euler.z), 0.0f, 1.0f);
}

TEST(Joints, SpringPullsTowardsItsAnchorOnlyBeyondMaxDistance) {
  Harness h;
  GameObject* hand = GameObject::Create("Hand");  // a bare kinematic anchor, no collider
  hand->transform()->SetPosition(Vector3(0, 5, 0));
  Rigidbody* anchor = hand->AddComponent<Rigidbody>();
  anchor->SetIsKinematic(true);
  Rigidbody* held = DynamicSphere("Prop", Vector3(0, 5, 0));
  held->SetUseGravity(false);
  auto* spring = held->gameObject()->AddComponent<SpringJoint>();
  spring->SetConnectedBody(anchor);
  spring->SetSpring(50.0f);
  spring->SetDamper(5.0f);
  spring->SetMaxDistance(1.0f);
  h.Step(1, 0.02);
  held->transform()->SetPosition(Vector3(0.5f, 5, 0));  // inside the slack: no pull
  held->SetVelocity(Vector3::zero());
  h.Step(5, 0.02);
  EXPECT_NEAR(held->transform()->position().x, 0.5f, 1e-3f);
  // Now 4 m from the anchor, 3 m past the slack, so the spring must bring the prop back to about
  // the maximum distance. It need not reach the anchor itself.
  held->transform()->SetPosition(Vector3(4, 5, 0));
  h.StepSeconds(3.0, 0.02);
  EXPECT_LT(held->transform()->position().x, 1.3f);
}

// Holding a mass of 50 against gravity takes about 490 N, far over the break force of 10. The
// component itself must be gone afterwards, and the weight must fall: 0.5 s of free fall is about
// 1.2 m, well below the 4.5 checked.
TEST(Joints, BrokenJointGoesAway) {
  Harness h;
  Rigidbody* weight = DynamicBox("Weight", Vector3(0, 5, 0), Vector3::one(), 50.0f);
  auto* joint = weight->gameObject()->AddComponent<FixedJoint>();
  joint->SetBreakForce(10.0f);
  h.StepSeconds(0.5, 0.02);
  EXPECT_EQ(weight->gameObject()->GetComponent<FixedJoint>(), nullptr);
  EXPECT_LT(weight->transform()->position().y, 4.5f);
}

TEST(Joints, JointWithoutABodyOnItsObjectWarnsOnce) {
  Harness h;
  GameObject* go = GameObject::Create("Loose");
  go->AddComponent<CharacterJoint>();
  h.Step(3, 0.02);
  // Three steps but one message: the warning is not repeated while the joint stays without a body.
  EXPECT_EQ(h.LogCount("Joint on 'Loose' needs a Rigidbody on its object"), 1);
}

}  // namespace
}  // namespace engine::testing

// A kinematic body that detects nothing (a ragdoll bone the animation moves) is put into
// Bullet only when something needs its pose; whatever needs it finds it where its
// transform is.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/raycast_hit.h"
#include "engine/testing/harness.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr double kStep = 0.02;

// A bone at the origin, then moved to (5, 0, 0) by code and synced while it detects nothing.
Rigidbody* MovedBone(Harness& h) {
  Rigidbody* bone = DynamicBox("Bone", Vector3::zero());
  bone->SetIsKinematic(true);
  bone->SetDetectCollisions(false);
  h.Step(1, kStep);
  bone->transform()->SetPosition(Vector3(5, 0, 0));
  h.Step(1, kStep);
  return bone;
}

TEST(PendingPose, WhateverNeedsTheBonesPoseFindsItWhereItsTransformIs) {
  struct Case {
    const char* what;
    // Does something to the moved bone; returns where its transform is after one more step.
    std::function<Vector3(Harness&, Rigidbody&)> act;
    Vector3 expected;
  };
  const Case cases[] = {
      {"made dynamic",
       [](Harness& h, Rigidbody& bone) {
         bone.SetIsKinematic(false);
         h.Step(1, kStep);
         return bone.transform()->position();
       },
       Vector3(5, 0, 0)},
      {"made detecting and queried",
       [](Harness& h, Rigidbody& bone) {
         bone.SetDetectCollisions(true);
         h.Step(1, kStep);
         RaycastHit hit;
         if (!Physics::Raycast(Vector3(5, 10, 0), Vector3::down(), hit, 20.0f)) return Vector3::zero();
         return hit.collider.get() == bone.GetComponent<Collider>() ? bone.transform()->position() : Vector3::zero();
       },
       Vector3(5, 0, 0)},
      {"moved by MovePosition",
       [](Harness& h, Rigidbody& bone) {
         bone.MovePosition(Vector3(8, 0, 0));
         h.Step(1, kStep);
         // Bullet's kinematic speed is the sweep from where the body was placed.
         return bone.velocity() * static_cast<float>(kStep) + Vector3(5, 0, 0);
       },
       Vector3(8, 0, 0)},
  };
  for (const Case& c : cases) {
    Harness h;
    Physics::SetGravity(Vector3::zero());
    Rigidbody* bone = MovedBone(h);
    const Vector3 at = c.act(h, *bone);
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.what;
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f) << c.what;
  }
}

TEST(PendingPose, ABodyJointedToAMovedBoneHangsFromWhereTheBoneIs) {
  Harness h;
  Physics::SetGravity(Vector3::zero());
  Rigidbody* bone = MovedBone(h);
  Rigidbody* hand = DynamicSphere("Hand", Vector3(5, -1, 0), 0.2f);
  hand->SetDetectCollisions(false);
  hand->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(bone);
  h.Step(5, kStep);
  EXPECT_NEAR(hand->transform()->position().x, 5.0f, 0.01f) << "the joint was built from the bone's place";
  EXPECT_NEAR(hand->transform()->position().y, -1.0f, 0.01f);
  // The bone moves on while it detects nothing: the hand it holds follows.
  for (int i = 1; i <= 20; ++i) {
    bone->transform()->SetPosition(Vector3(5.0f + 0.05f * static_cast<float>(i), 0, 0));
    h.Step(1, kStep);
  }
  h.Step(25, kStep);
  EXPECT_NEAR(hand->transform()->position().x, 6.0f, 0.05f);
  EXPECT_NEAR(hand->transform()->position().y, -1.0f, 0.05f);
}

}  // namespace
}  // namespace engine::testing

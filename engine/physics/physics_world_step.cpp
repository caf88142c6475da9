// PhysicsWorld: the fixed step. The engine has run every component's FixedUpdate before
// OnFixedStep; then, in this order: poses in, joints, forces, one Bullet step, poses out,
// broken joints, contacts and triggers.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

// The new generation makes the first query after the step sync again, as syncedGeneration_ no
// longer matches.
void PhysicsWorld::OnFixedStep() {
  Simulate(Time::fixedDeltaTime());
  ++generation_;
}

void PhysicsWorld::Simulate(float dt) {
  // A zero, negative, infinite or NaN step does nothing, which also protects the divisions by dt
  // further down.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  Impl& m = *impl_;
  SyncTransforms();  // poses in
  // Joints first: springs add forces for this step.
  m.BuildDirtyJoints(dt);
  m.PlaceJointedPendingPoses();
  m.PreStepJoints(dt);
  m.ApplyForces(dt);
  m.StepBullet(dt);
  m.SyncPosesOut();
  m.RemoveBrokenJoints(dt);
  // Contacts and triggers.
  std::vector<Impl::GatheredPair> now = m.GatherContacts();
  std::vector<Impl::ContactEvent> events = m.PairEvents(now);
  m.DispatchContacts(events);
}

// -----------------------------------------------------------------------------
// Joints

void PhysicsWorld::Impl::BuildDirtyJoints(float dt) {
  // Goes by index and reads the size each round, so the loop stays valid should the list grow
  // while a joint is built.
  for (size_t i = 0; i < joints.size(); ++i) {
    JointSlot* j = joints[i].get();
    if (j == nullptr || !j->used) continue;
    if (j->dirty) BuildJoint(*j, dt);
  }
}

// Writes pending poses to Bullet for both ends of a constraint, so the solver doesn't pull a
// dynamic body toward a place its partner has already left. Pairs without a dynamic body are
// skipped, as a joint can't move them.
void PhysicsWorld::Impl::PlaceJointedPendingPoses() {
  auto bodyAt = [this](int slot) -> BodySlot* {
    if (slot < 0 || slot >= static_cast<int>(bodies.size())) return nullptr;
    BodySlot* b = bodies[static_cast<size_t>(slot)].get();
    return b != nullptr && b->used ? b : nullptr;
  };
  for (const auto& j : joints) {
    if (!j || !j->used || !j->constraint) continue;
    BodySlot* a = bodyAt(j->bodyA);
    BodySlot* b = bodyAt(j->bodyB);
    const bool pending = (a != nullptr && a->posePending) || (b != nullptr && b->posePending);
    if (!pending || !((a != nullptr && a->info.dynamic) || (b != nullptr && b->info.dynamic))) continue;
    if (a != nullptr) PlacePendingPose(*a);
    if (b != nullptr) PlacePendingPose(*b);
  }
}

// Includes joints without a constraint; the reference is checked since the component may be gone
// while its slot is in use.
void PhysicsWorld::Impl::PreStepJoints(float dt) {
  for (size_t i = 0; i < joints.size(); ++i) {
    JointSlot* j = joints[i].get();
    if (j == nullptr || !j->used) continue;
    if (Joint* joint = j->ref.get()) joint->PreStep(dt);
  }
}

// -----------------------------------------------------------------------------
// Forces

void PhysicsWorld::Impl::ApplyForces(float dt) {
  for (auto& slot : bodies) {
    if (!slot || !slot->used || !slot->inWorld) continue;
    Rigidbody* rb = slot->ref.get();
    if (rb == nullptr) continue;
    if (rb->isKinematic_) {
      MoveKinematicBody(*slot, *rb, dt);
    } else {
      IntegrateBody(*slot, *rb, dt);
    }
  }
}

void PhysicsWorld::Impl::MoveKinematicBody(BodySlot& slot, Rigidbody& rb, float dt) {
  btRigidBody& body = *slot.body;
  // Forces don't act on kinematic bodies. Dropping them each step keeps them from bursting out
  // when the body turns dynamic.
  rb.pending_ = {};
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    // Bullet sweeps from where the body was placed: that must be its transform.
    PlacePendingPose(slot);
    const Vector3 pos = rb.hasMovePosition_ ? rb.movePosition_ : rb.transform()->position();
    const Quaternion rot = rb.hasMoveRotation_ ? rb.moveRotation_ : rb.transform()->rotation();
    // Bullet puts a body's origin at its center of mass, the transform doesn't. For com (0, 1, 0),
    // a half turn about x and position (0, 5, 0), the body goes to (0, 4, 0).
    const btTransform pose = Pose(pos + rot * slot.com, rot);
    if (!FinitePose(pose)) {
      RefusePose(*rb.gameObject());
      slot.preVelocity = Vector3::zero();
      return;
    }
    // Only the current pose moves, so Bullet sees the sweep as the body's velocity.
    body.setWorldTransform(pose);
    // Distance over time: a move of 0.1 in a step of 0.02 counts as a speed of 5.
    slot.preVelocity = (pos - rb.transform()->position()) / dt;
  } else {
    slot.preVelocity = Vector3::zero();
  }
}

// Applies a requested move, then pending forces, gravity, damping, frozen axes and the spin limit,
// in that order, and hands Bullet the final velocities.
void PhysicsWorld::Impl::IntegrateBody(BodySlot& slot, Rigidbody& rb, float dt) {
  btRigidBody& body = *slot.body;
  Rigidbody::Pending& p = rb.pending_;
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    const Vector3 pos = rb.hasMovePosition_ ? rb.movePosition_ : rb.transform()->position();
    const Quaternion rot = rb.hasMoveRotation_ ? rb.moveRotation_ : rb.transform()->rotation();
    const btTransform pose = Pose(pos + rot * slot.com, rot);
    if (FinitePose(pose)) {
      body.setWorldTransform(pose);
      // Both poses jump together, so the move is a teleport and isn't read as motion, unlike the
      // kinematic case. The body's velocity stays as it was.
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
    } else {
      RefusePose(*rb.gameObject());
    }
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
  }
  // Must come before the sleeping test, or a force on a sleeping body would be used up without
  // effect.
  if (p.any) body.activate(true);
  const bool sleeping = body.getActivationState() == ISLAND_SLEEPING;
  Vector3 v = FromBt(body.getLinearVelocity());
  Vector3 w = FromBt(body.getAngularVelocity());
  if (p.any) {
    const float invMass = 1.0f / rb.mass_;
    // Forces and accelerations are spread over the step, impulses and velocity changes act at
    // once. With mass 2 and dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
    v += (p.force * invMass + p.acceleration) * dt + p.impulse * invMass + p.velocityChange;
    const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
    // The inverse inertia is taken in world space, to match the torques; accelerations and direct
    // changes of spin bypass it.
    w += FromBt(invI * ToBt(p.torque * dt + p.angularImpulse)) + p.angularAcceleration * dt + p.angularVelocityChange;
    p = {};
  }
  if (rb.useGravity_ && !sleeping) v += owner.gravity_ * dt;
  // Drag 2 at dt 0.02 keeps 0.96 of the speed. The floor at 0 matters for large values: drag 60
  // would give -0.2 and turn the body around.
  v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
  w *= std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
  const uint32_t k = rb.constraints_;
  // After forces and gravity, so whatever they added along a frozen world axis is removed too.
  if (k & kFreezePositionX) v.x = 0;
  if (k & kFreezePositionY) v.y = 0;
  if (k & kFreezePositionZ) v.z = 0;
  if (k & kFreezeRotationX) w.x = 0;
  if (k & kFreezeRotationY) w.y = 0;
  if (k & kFreezeRotationZ) w.z = 0;
  const float wMax = rb.maxAngularVelocity_;
  if (w.magnitude() > wMax) w = w.normalized() * wMax;
  // Catches infinities and NaN before they reach Bullet, where they would spread to other bodies
  // through contacts.
  if (!Finite(v) || !Finite(w)) {
    Log::Error("Rigidbody on '" + rb.gameObject()->name + "' reached a non-finite velocity; it is stopped");
    v = w = Vector3::zero();
  }
  if (!sleeping) {
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
  }
  // The velocity going into the step, kept because the solver overwrites Bullet's own value on
  // contact.
  slot.preVelocity = v;
}

// -----------------------------------------------------------------------------
// Bullet

void PhysicsWorld::Impl::StepBullet(float dt) { world.stepSimulation(dt, 0, dt); }

// -----------------------------------------------------------------------------
// Broken joints

void PhysicsWorld::Impl::RemoveBrokenJoints(float dt) {
  for (size_t i = 0; i < joints.size(); ++i) {
    JointSlot* j = joints[i].get();
    // Bullet disables a constraint whose impulse passed its breaking threshold, so a disabled one
    // here means the joint broke in this step.
    if (j == nullptr || !j->used || !j->constraint || j->constraint->isEnabled()) continue;
    Joint* joint = j->ref.get();
    // The threshold is an impulse; dividing by dt gives the force: 2 at dt 0.02 is 100. It must be
    // read before the constraint is dropped.
    const float force = j->constraint->getBreakingImpulseThreshold() / dt;
    DropConstraint(*j);
    // Keeps the next step from building the joint again.
    j->dirty = false;
    if (joint != nullptr) {
      joint->gameObject()->SendMessage("OnJointBreak", MethodArg(force), false);
      owner.engine_->Destroy(joint);
    }
  }
}

}  // namespace engine

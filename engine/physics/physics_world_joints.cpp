// PhysicsWorld: joints. Their registration, and the Bullet constraint each one stands for,
// built at the step once both of its bodies are in the world.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

// A joint that already holds a slot is left alone, so adding it twice changes nothing. Only the
// slot is filled here; the Bullet constraint comes later from BuildJoint.
void PhysicsWorld::AddJoint(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ >= 0) return;
  int index;
  // The index freed last is used again before the vector grows: with slots 0 to 2 taken and 1
  // freed, the next joint gets 1.
  if (!m.freeJoints.empty()) {
    index = m.freeJoints.back();
    m.freeJoints.pop_back();
  } else {
    index = static_cast<int>(m.joints.size());
    m.joints.push_back(nullptr);
  }
  m.joints[static_cast<size_t>(index)] = std::make_unique<JointSlot>();
  JointSlot& j = *m.joints[static_cast<size_t>(index)];
  j.used = true;
  j.ref = &joint;
  joint.slot_ = index;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ < 0 || joint.slot_ >= static_cast<int>(m.joints.size())) return;
  JointSlot* j = m.joints[static_cast<size_t>(joint.slot_)].get();
  // The slot must still refer to this very joint, so an index that now belongs to another joint
  // cannot take that one's constraint away.
  if (j == nullptr || j->ref.get() != &joint) return;
  m.DropConstraint(*j);
  m.joints[static_cast<size_t>(joint.slot_)].reset();
  m.freeJoints.push_back(joint.slot_);
  joint.slot_ = -1;
}

// The slot and its index stay; only the constraint goes, to be built again from the joint's
// current settings. Clearing warned lets a missing Rigidbody be reported once more.
void PhysicsWorld::MarkJointDirty(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ < 0 || joint.slot_ >= static_cast<int>(m.joints.size())) return;
  if (JointSlot* j = m.joints[static_cast<size_t>(joint.slot_)].get()) {
    m.DropConstraint(*j);
    j->warned = false;
  }
}

void PhysicsWorld::Impl::DropConstraint(JointSlot& j) {
  // Bullet's world keeps a raw pointer, so the constraint leaves it before reset() destroys it. A
  // slot without a constraint passes through and is still marked dirty.
  if (j.constraint) world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.bodyA = j.bodyB = -1;
  j.dirty = true;
}

void PhysicsWorld::Impl::BuildJoint(JointSlot& j, float dt) {
  j.dirty = false;
  Joint* joint = j.ref.get();
  if (joint == nullptr) return;
  Rigidbody* own = joint->GetComponent<Rigidbody>();
  BodySlot* a = own != nullptr ? SlotOf(*own) : nullptr;
  if (a == nullptr || !a->inWorld) {
    if (!j.warned) Log::Warning("Joint on '" + joint->gameObject()->name + "' needs a Rigidbody on its object");
    j.warned = true;
    return;
  }
  Rigidbody* other = joint->connectedBody();
  BodySlot* b = other != nullptr ? SlotOf(*other) : nullptr;
  if (other != nullptr && (b == nullptr || !b->inWorld)) return;  // waits for the connected body
  const JointDesc d = joint->BuildDesc();
  if (d.kind == JointDesc::Kind::None) return;
  // The joint's frames are taken from both bodies' poses in Bullet.
  PlacePendingPose(*a);
  if (b != nullptr) PlacePendingPose(*b);
  btRigidBody& ra = *a->body;
  // With no connected body the joint holds to the shared anchor body. Its frame is then the
  // identity, so the connected anchor is used as a world position.
  btRigidBody& rbB = b != nullptr ? *b->body : anchor;
  const btTransform comB = b != nullptr ? rbB.getCenterOfMassTransform() : btTransform::getIdentity();
  // The described poses are in world space and Bullet wants them relative to each centre of mass:
  // unrotated at x = 5 with the anchor at x = 7, the frame sits at x = 2.
  btTransform frameA = ra.getCenterOfMassTransform().inverse() * Pose(d.anchor, d.frame);
  btTransform frameB = comB.inverse() * Pose(d.connectedAnchor, d.connectedFrame);
  std::unique_ptr<btTypedConstraint> c;
  switch (d.kind) {
    case JointDesc::Kind::None: return;
    case JointDesc::Kind::Fixed: c = std::make_unique<btFixedConstraint>(ra, rbB, frameA, frameB); break;
    case JointDesc::Kind::Hinge: {
      // Bullet hinges turn about z; the joint frame's axis is x.
      const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
      auto hinge = std::make_unique<btHingeConstraint>(ra, rbB, frameA * toZ, frameB * toZ, false);
      if (d.useLimits) hinge->setLimit(d.minAngle * Mathf::Deg2Rad, d.maxAngle * Mathf::Deg2Rad);
      // Bullet limits a motor by impulse per step, hence force times dt: 10 at a step of 0.02
      // gives 0.2.
      if (d.useMotor) hinge->enableAngularMotor(true, d.motorTargetVelocity * Mathf::Deg2Rad, d.motorForce * dt);
      c = std::move(hinge);
      break;
    }
    case JointDesc::Kind::SixAxis: {
      auto six = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rbB, frameA, frameB, RO_XYZ);
      for (int i = 0; i < 3; ++i) {
        switch (d.linear[i]) {
          case JointMotion::Locked: six->setLimit(i, 0, 0); break;
          case JointMotion::Limited: six->setLimit(i, -d.linearLimit, d.linearLimit); break;
          // Bullet takes a lower limit above the upper one as free, and equal limits as locked.
          case JointMotion::Free: six->setLimit(i, 1, -1); break;
        }
        // Bullet's middle angle must stay inside +-90 degrees.
        const float cap = i == 1 ? 89.0f : 180.0f;
        switch (d.angular[i]) {
          case JointMotion::Locked: six->setLimit(3 + i, 0, 0); break;
          case JointMotion::Limited:
            // Limits of -120 and 100 degrees on the middle axis become -89 and 89, then radians.
            six->setLimit(3 + i, std::max(d.angularLow[i], -cap) * Mathf::Deg2Rad,
                          std::min(d.angularHigh[i], cap) * Mathf::Deg2Rad);
            break;
          case JointMotion::Free: six->setLimit(3 + i, 1, -1); break;
        }
      }
      c = std::move(six);
      break;
    }
  }
  // The threshold is an impulse per step, so a force of 500 at 0.02 becomes 10. An infinite force
  // leaves Bullet's default, which does not break.
  if (std::isfinite(d.breakForce)) c->setBreakingImpulseThreshold(d.breakForce * dt);
  world.addConstraint(c.get(), !d.enableCollision);
  j.constraint = std::move(c);
  // RebuildBody finds the joints it must drop through these slots; -1 stands for the anchor.
  j.bodyA = own->slot_;
  j.bodyB = b != nullptr ? other->slot_ : -1;
}

}  // namespace engine

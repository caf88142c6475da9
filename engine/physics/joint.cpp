/*
 * Connects a joint component to the physics world and turns its settings into a world-space
 * JointDesc. Enabling adds the joint to the world, and later setting changes only mark it dirty.
 * BuildDesc gets the kind and limits from the subclass through Describe, then adds anchors, frames
 * and break values. The automatic connected anchor and the rest frame are measured once and kept,
 * until a setter clears connectedAnchorFixed_ or restFixed_.
 */
#include "engine/physics/joint.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Frame whose x is `x` and whose y is as close to `y` as it can be.
Quaternion FrameOf(Vector3 x, Vector3 y) {
  x = x.normalized();
  if (x == Vector3::zero()) x = Vector3::right();
  // The order of arguments matters: x keeps its direction and y is bent to suit it. With x (1,0,0)
  // and y (0,1,0), z comes out as (0,0,1).
  Vector3::OrthoNormalize(x, y);
  const Vector3 z = Vector3::Cross(x, y);
  return Quaternion::LookRotation(z, y);
}
}  // namespace

Joint::~Joint() = default;

void Joint::OnEnable() { gameObject()->engine().Module<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
  // Unlike OnEnable, this copes with an engine that has no PhysicsWorld module.
  if (auto* world = gameObject()->engine().FindModule<PhysicsWorld>()) world->RemoveJoint(*this);
}

void Joint::Changed() {
  // A negative slot_, its starting value, means there is nothing to mark; the stored settings wait
  // for the next BuildDesc.
  if (slot_ < 0) return;
  if (auto* world = gameObject()->engine().FindModule<PhysicsWorld>()) world->MarkJointDirty(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // Both kept values were measured against the old partner. In automatic mode this also discards a
  // connected anchor set by hand.
  connectedAnchorFixed_ = false;
  restFixed_ = false;
  Changed();
}

void Joint::SetAnchor(const Vector3& anchor) {
  if (!Finite(anchor)) {
    Log::Error("Joint anchor must be finite");
    return;
  }
  anchor_ = anchor;
  if (autoConfigure_) connectedAnchorFixed_ = false;
  Changed();
}

void Joint::SetConnectedAnchor(const Vector3& anchor) {
  if (!Finite(anchor)) {
    Log::Error("Joint connected anchor must be finite");
    return;
  }
  connectedAnchor_ = anchor;
  // Protects the given value from being overwritten by ConnectedAnchorWorld while automatic mode
  // is on.
  connectedAnchorFixed_ = true;
  Changed();
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
  autoConfigure_ = automatic;
  if (automatic) connectedAnchorFixed_ = false;
  Changed();
}

void Joint::SetAxis(const Vector3& axis) {
  if (!Finite(axis) || axis.normalized() == Vector3::zero()) {
    Log::Error("Joint axis must be finite and not zero");
    return;
  }
  axis_ = axis;
  restFixed_ = false;
  Changed();
}

void Joint::SetBreakForce(float force) {
  // Infinity passes on purpose, as it is the default and means unbreakable.
  if (std::isnan(force) || force < 0.0f) {
    Log::Error("Joint break force must not be negative");
    return;
  }
  breakForce_ = force;
  Changed();
}

void Joint::SetBreakTorque(float torque) {
  if (std::isnan(torque) || torque < 0.0f) {
    Log::Error("Joint break torque must not be negative");
    return;
  }
  breakTorque_ = torque;
  Changed();
}

void Joint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Changed();
}

Vector3 Joint::secondaryAxis() const {
  const Vector3 a = axis_.normalized();
  // Within about 2.6 degrees of vertical, up is too nearly parallel to the axis to define a frame.
  return std::fabs(Vector3::Dot(a, Vector3::up())) > 0.999f ? Vector3::forward() : Vector3::up();
}

Vector3 Joint::ConnectedAnchorWorld(const Vector3& anchorWorld) {
  Rigidbody* other = connectedBody_.get();
  // Measured once, then it follows the other body. With the anchor at (5,0,0) and an unrotated,
  // unscaled body at (2,0,0), (3,0,0) is stored; once that body moves to (4,0,0), the result is
  // (7,0,0).
  if (!connectedAnchorFixed_ && autoConfigure_) {
    connectedAnchor_ = other != nullptr ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
    connectedAnchorFixed_ = true;
  }
  return other != nullptr ? other->transform()->TransformPoint(connectedAnchor_) : connectedAnchor_;
}

JointDesc Joint::BuildDesc() {
  JointDesc desc;
  Describe(desc);
  const Transform* own = transform();
  desc.anchor = own->TransformPoint(anchor_);
  desc.connectedAnchor = ConnectedAnchorWorld(desc.anchor);
  desc.frame = own->rotation() * FrameOf(axis_, secondaryAxis());
  Rigidbody* other = connectedBody_.get();
  const Quaternion otherRotation = other != nullptr ? other->transform()->rotation() : Quaternion::identity();
  // On the build that takes the rest pose, connectedFrame equals frame; on later ones the
  // difference between them is the turn away from rest.
  if (!restFixed_) {
    // The pose the joint is made in is its rest pose.
    restFrame_ = Quaternion::Inverse(otherRotation) * desc.frame;
    restFixed_ = true;
  }
  desc.connectedFrame = otherRotation * restFrame_;
  desc.breakForce = breakForce_;
  desc.breakTorque = breakTorque_;
  desc.enableCollision = enableCollision_;
  return desc;
}

}  // namespace engine

#pragma once
// What a joint asks of the physics world, in world space at the moment it is built.

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

/// How one axis of a six-axis joint may move.
enum class JointMotion { Locked, Limited, Free };

struct JointDesc {
  enum class Kind { None, Fixed, Hinge, SixAxis };
  Kind kind = Kind::None;
  /// The joint frame on the own body and on the connected side (the world when none),
  /// both world space. The frame's x axis is the joint axis, its y the secondary axis.
  Vector3 anchor;
  Vector3 connectedAnchor;
  Quaternion frame;
  Quaternion connectedFrame;

  // Hinge: limits and motor about the axis, degrees.
  bool useLimits = false;
  float minAngle = 0.0f;
  float maxAngle = 0.0f;
  bool useMotor = false;
  float motorTargetVelocity = 0.0f;  // degrees per second
  float motorForce = 0.0f;

  // Six axes: x, y, z linear then x, y, z angular (about the frame's axes).
  JointMotion linear[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
  float linearLimit = 0.0f;
  JointMotion angular[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
  float angularLow[3] = {0.0f, 0.0f, 0.0f};  // degrees
  float angularHigh[3] = {0.0f, 0.0f, 0.0f};

  float breakForce = 0.0f;   // infinity: unbreakable
  float breakTorque = 0.0f;
  bool enableCollision = false;
};

}  // namespace engine

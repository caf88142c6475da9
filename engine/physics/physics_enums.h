#pragma once
// Small option sets shared by bodies, colliders, queries and the character controller.

#include <cstdint>

namespace engine {

/// How AddForce and friends read their value.
enum class ForceMode {
  Force,           // newtons over the step: mass matters
  Acceleration,    // metres per second squared over the step: mass ignored
  Impulse,         // newton-seconds at once: mass matters
  VelocityChange,  // metres per second at once: mass ignored
};

/// Per-axis freezes of a body's motion (world axes); combine with |.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Whether a query sees trigger colliders. UseGlobal reads the world's setting, which
/// includes them unless changed.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Which sides a character controller touched during its last Move; combine with |.
enum CollisionFlags : uint32_t {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

/// Axis a capsule's height runs along, in the collider's own frame.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

}  // namespace engine

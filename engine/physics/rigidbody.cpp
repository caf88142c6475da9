/*
 * Keeps a body's settings, velocities and queued motion, and tells PhysicsWorld when something it
 * simulates has changed. World() returns a pointer only while slot_ is not negative; without it,
 * setters just store and getters fall back on the stored fields. Velocity writes go both to the
 * field and to the world, while forces add up in pending_ and move targets wait in their own
 * fields until the world, a friend, reads them. Vectors and numbers from callers are checked for
 * NaN and infinity before they are stored or queued, so a refused call leaves the body as it was.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// The lower bound is inclusive, so a drag of 0 passes. NaN and infinity fail the isfinite test
// whatever the bound.
bool AcceptScalar(float value, float min, const char* what) {
  if (std::isfinite(value) && value >= min) return true;
  Log::Error(std::string("Rigidbody ") + what + " refused: " + std::to_string(value));
  return false;
}
}  // namespace

Rigidbody::~Rigidbody() = default;

// Null means the body is outside the world or no PhysicsWorld was found, so callers test the
// result before using it.
PhysicsWorld* Rigidbody::World() const {
  return slot_ >= 0 ? gameObject()->engine().FindModule<PhysicsWorld>() : nullptr;
}

void Rigidbody::OnEnable() { gameObject()->engine().Module<PhysicsWorld>().AddBody(*this); }

// A body that never got a slot has no world here, so disabling it does nothing.
void Rigidbody::OnDisable() {
  if (PhysicsWorld* world = World()) world->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
  // Zero is refused here, unlike in the drag setters, because acceleration is force divided by
  // mass.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    Log::Error("Rigidbody mass must be positive and finite: " + std::to_string(mass));
    return;
  }
  mass_ = mass;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

void Rigidbody::SetDrag(float drag) {
  if (AcceptScalar(drag, 0.0f, "drag")) drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  if (AcceptScalar(drag, 0.0f, "angular drag")) angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool use) { useGravity_ = use; }

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Writing the same value again returns early, so the world is told only of real switches between
  // kinematic and dynamic.
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (PhysicsWorld* world = World()) world->MarkBodyKinematicChanged(*this);
}

void Rigidbody::SetDetectCollisions(bool detect) {
  if (detectCollisions_ == detect) return;
  detectCollisions_ = detect;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  // Bits outside kFreezeAll are dropped, so constraints() can return less than was passed in.
  constraints_ = constraints & kFreezeAll;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

// A written centre wins over the one the world computes. Outside the world nothing is computed and
// the stored field is returned.
Vector3 Rigidbody::centerOfMass() const {
  if (centerOfMassSet_) return centerOfMass_;
  PhysicsWorld* world = World();
  return world != nullptr ? world->BodyCenterOfMass(*this) : centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& center) {
  if (!Finite(center)) {
    Log::Error("Rigidbody center of mass must be finite");
    return;
  }
  centerOfMass_ = center;
  centerOfMassSet_ = true;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

// The local centre is turned, then moved; scale is not applied. With the object at (5, 0, 0),
// turned 180 degrees about y, a local centre of (1, 0, 0) lands at (4, 0, 0).
Vector3 Rigidbody::worldCenterOfMass() const { return transform()->position() + transform()->rotation() * centerOfMass(); }

Vector3 Rigidbody::inertiaTensor() const {
  if (inertiaSet_) return inertia_;
  PhysicsWorld* world = World();
  return world != nullptr ? world->BodyInertia(*this) : inertia_;
}

void Rigidbody::SetInertiaTensor(const Vector3& inertia) {
  // NaN compares false with 0, so the sign tests alone would let it through. Zero components are
  // accepted.
  if (!Finite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f) {
    Log::Error("Rigidbody inertia tensor must be finite and not negative");
    return;
  }
  inertia_ = inertia;
  inertiaSet_ = true;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

void Rigidbody::ResetInertiaTensor() {
  inertiaSet_ = false;
  if (PhysicsWorld* world = World()) world->MarkBodyDirty(*this);
}

void Rigidbody::SetMaxAngularVelocity(float limit) {
  if (AcceptScalar(limit, 0.0f, "max angular velocity")) maxAngularVelocity_ = limit;
}

Vector3 Rigidbody::velocity() const {
  PhysicsWorld* world = World();
  return world != nullptr ? world->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (!Finite(velocity)) {
    Log::Error("Rigidbody velocity refused: " + velocity.ToString());
    return;
  }
  // The field is written even when the world takes the value too, so a body outside the world
  // still reports it.
  velocity_ = velocity;
  if (PhysicsWorld* world = World()) world->SetBodyVelocity(*this, velocity);
}

Vector3 Rigidbody::angularVelocity() const {
  PhysicsWorld* world = World();
  return world != nullptr ? world->BodyAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
  if (!Finite(angularVelocity)) {
    Log::Error("Rigidbody angular velocity refused: " + angularVelocity.ToString());
    return;
  }
  angularVelocity_ = angularVelocity;
  if (PhysicsWorld* world = World()) world->SetBodyAngularVelocity(*this, angularVelocity);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Adds the spin's share, angular velocity cross lever arm. A body at rest but spinning at (0, 0,
  // 2) moves a point (3, 0, 0) from its centre of mass at (0, 6, 0).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// A waiting move target is reported in place of the transform's pose, so code that reads back
// after MovePosition or MoveRotation sees the requested pose. worldCenterOfMass() reads the
// transform directly and does not follow the target.
Vector3 Rigidbody::position() const { return hasMovePosition_ ? movePosition_ : transform()->position(); }
Quaternion Rigidbody::rotation() const { return hasMoveRotation_ ? moveRotation_ : transform()->rotation(); }

void Rigidbody::MovePosition(const Vector3& position) {
  if (!Finite(position)) {
    Log::Error("Rigidbody MovePosition refused: " + position.ToString());
    return;
  }
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!Finite(rotation)) {
    Log::Error("Rigidbody MoveRotation refused: " + rotation.ToString());
    return;
  }
  // Normalized because a rotation needs a unit quaternion, while Finite lets other lengths
  // through.
  moveRotation_ = Quaternion::Normalize(rotation);
  hasMoveRotation_ = true;
}

// Each mode has its own sum, linear or angular, since mass and time step affect the modes
// differently and neither is applied here. Repeated calls add up: forces of 3 and 4 along one axis
// leave 7.
void Rigidbody::Queue(const Vector3& value, ForceMode mode, bool angular) {
  switch (mode) {
    case ForceMode::Force: (angular ? pending_.torque : pending_.force) += value; break;
    case ForceMode::Acceleration: (angular ? pending_.angularAcceleration : pending_.acceleration) += value; break;
    case ForceMode::Impulse: (angular ? pending_.angularImpulse : pending_.impulse) += value; break;
    case ForceMode::VelocityChange:
      (angular ? pending_.angularVelocityChange : pending_.velocityChange) += value;
      break;
  }
  pending_.any = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Error("Rigidbody AddForce refused a non-finite force: " + force.ToString());
    return;
  }
  Queue(force, mode, false);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Error("Rigidbody AddRelativeForce refused a non-finite force: " + force.ToString());
    return;
  }
  // Turned to world axes at the time of the call, so a later change of rotation does not redirect
  // what is already queued. A waiting MoveRotation target counts as the rotation here.
  Queue(rotation() * force, mode, false);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Error("Rigidbody AddTorque refused a non-finite torque: " + torque.ToString());
    return;
  }
  Queue(torque, mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Error("Rigidbody AddRelativeTorque refused a non-finite torque: " + torque.ToString());
    return;
  }
  Queue(rotation() * torque, mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!Finite(force) || !Finite(position)) {
    Log::Error("Rigidbody AddForceAtPosition refused a non-finite value: " + force.ToString() + " at " +
               position.ToString());
    return;
  }
  // Torque is lever arm cross force: a force of (0, 5, 0) applied (2, 0, 0) from the centre of
  // mass gives (0, 0, 10).
  const Vector3 torque = Vector3::Cross(position - worldCenterOfMass(), force);
  // Finite inputs can still overflow in the product. Testing before either Queue call keeps the
  // force from being applied without its torque.
  if (!Finite(torque)) {
    Log::Error("Rigidbody AddForceAtPosition refused: the lever is not finite");
    return;
  }
  Queue(force, mode, false);
  Queue(torque, mode, true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !Finite(position) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    Log::Error("Rigidbody AddExplosionForce refused a non-finite value");
    return;
  }
  const Vector3 center = position - Vector3::up() * upwardsModifier;
  const Vector3 offset = worldCenterOfMass() - center;
  const float distance = offset.magnitude();
  // A radius of 0 or less switches off both the cutoff and the fading.
  if (radius > 0.0f && distance > radius) return;
  // With force 100, radius 10 and distance 4, fade is 0.6 and the push is 60.
  const float fade = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // Near the centre the offset has no usable direction and dividing by its length could blow up,
  // so the push goes straight up.
  const Vector3 direction = distance > 1e-5f ? offset / distance : Vector3::up();
  // Only a linear push is queued, so the explosion adds no spin.
  Queue(direction * (force * fade), mode, false);
}

void Rigidbody::Sleep() {
  if (PhysicsWorld* world = World()) world->SetBodySleeping(*this, true);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* world = World()) world->SetBodySleeping(*this, false);
}

// A body outside the world counts as awake, and Sleep and WakeUp have no effect on it.
bool Rigidbody::IsSleeping() const {
  PhysicsWorld* world = World();
  return world != nullptr && world->BodySleeping(*this);
}

}  // namespace engine

#pragma once
// A simulated body: it moves its object under gravity, forces and contacts, and carries
// the colliders on its object and below it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_enums.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Positive and finite, else refused with a log line.
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Kinematic bodies follow their transform (or MovePosition) and push others.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  /// Off: the body's colliders neither collide nor trigger.
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t constraints);

  /// In the object's frame. Computed from the colliders until written, then kept.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& center);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  /// Diagonal inertia about the centre of mass. Computed until written, then kept.
  Vector3 inertiaTensor() const;
  void SetInertiaTensor(const Vector3& inertia);
  void ResetInertiaTensor();

  /// Radians per second; 7 unless set.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float limit);

  Vector3 velocity() const;
  /// Takes effect at once; non-finite values are refused with a log line.
  void SetVelocity(const Vector3& velocity);
  /// Radians per second, world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);
  /// Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  /// The body's pose (its object's pose).
  Vector3 position() const;
  Quaternion rotation() const;
  /// Kinematic bodies sweep to the pose at the next step (pushing what is in the way);
  /// others are placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // Forces apply at the next step; non-finite values are refused with a log line.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  /// A push away from position, fading linearly to nothing at radius (radius 0: full
  /// everywhere); upwardsModifier moves the centre down to lift the body.
  void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  struct Pending {
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    bool any = false;
  };
  void Queue(const Vector3& value, ForceMode mode, bool angular);
  PhysicsWorld* World() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  uint32_t constraints_ = kFreezeNone;
  bool centerOfMassSet_ = false;
  bool inertiaSet_ = false;
  Vector3 centerOfMass_;
  Vector3 inertia_ = Vector3::one();
  // Kept while the body is out of the world, so velocity survives a disable.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  Pending pending_;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  int slot_ = -1;
};

}  // namespace engine

/*
 * Works as a spring and damper by queuing forces on the two bodies in PreStep. The setters keep
 * settings finite and not negative.
 */
#include "engine/physics/spring_joint.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"

namespace engine {

bool SpringJoint::Accept(float value, const char* what) const {
  if (std::isfinite(value) && value >= 0.0f) return true;
  Log::Error(std::string("SpringJoint ") + what + " must be finite and not negative");
  return false;
}

void SpringJoint::SetSpring(float spring) {
  if (Accept(spring, "spring")) spring_ = spring;
}
void SpringJoint::SetDamper(float damper) {
  if (Accept(damper, "damper")) damper_ = damper;
}
void SpringJoint::SetMinDistance(float distance) {
  if (Accept(distance, "minDistance")) minDistance_ = distance;
}
void SpringJoint::SetMaxDistance(float distance) {
  if (Accept(distance, "maxDistance")) maxDistance_ = distance;
}

void SpringJoint::PreStep(float /*dt*/) {
  Rigidbody* own = GetComponent<Rigidbody>();
  if (own == nullptr) return;
  Rigidbody* other = connectedBody();
  const Vector3 a = transform()->TransformPoint(anchor());
  const Vector3 b = ConnectedAnchorWorld(a);
  const Vector3 d = b - a;
  const float distance = d.magnitude();
  // Coinciding anchors give no direction, and dividing by the distance would fail.
  if (distance < 1e-6f) return;
  const Vector3 dir = d / distance;
  float stretch = 0.0f;
  // Positive stretch pulls the anchors together, negative pushes them apart. With maximum 2,
  // distance 5 and spring 10, stretch is 3 and the pull 30.
  if (distance > maxDistance_) stretch = distance - maxDistance_;
  if (distance < minDistance_) stretch = distance - minDistance_;
  if (stretch == 0.0f) return;  // slack inside the range: no pull, no damping
  // Without a connected body the far anchor counts as standing still.
  const Vector3 otherVelocity = other != nullptr ? other->GetPointVelocity(b) : Vector3::zero();
  // Positive when the anchors move apart, so damping then adds to the pull.
  const float closing = Vector3::Dot(otherVelocity - own->GetPointVelocity(a), dir);
  const Vector3 force = dir * (spring_ * stretch + damper_ * closing);
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  own->AddForceAtPosition(force, a);
  // The opposite force keeps momentum balanced between two dynamic bodies; a kinematic partner
  // gets none.
  if (other != nullptr && !other->isKinematic()) other->AddForceAtPosition(-force, b);
}

}  // namespace engine

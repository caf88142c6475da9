/*
 * Answers a repeated ray from an earlier cast while the ray and the static world around it stay
 * the same. A caller asks Reuse or ReuseMiss, casts for real on false, and hands the result to
 * Keep or KeepMiss, which restart the reuse count. Both questions pass through SameRay, which
 * compares with the ray as it was cast, so small drifts cannot add up over several reuses.
 */
#include "engine/physics/kept_ray_hit.h"

#include "engine/math/bounds.h"
#include "engine/physics/physics.h"

namespace engine {

void KeptRayHit::KeepRay(const Vector3& from, const Vector3& direction, float length, int mask) {
  from_ = from;
  direction_ = direction.normalized();
  length_ = length;
  mask_ = mask;
  // The stamp is taken now, not at the cast, so keep a result right after casting; a change in
  // between would go unnoticed.
  stamp_ = Physics::staticWorldStamp();
  reuses_ = 0;
}

void KeptRayHit::Keep(const Vector3& from, const Vector3& direction, float length, int mask, const RaycastHit& hit) {
  // Only the static world stands still for sure; what rides a body may move any step.
  const Collider* ground = hit.collider.get();
  kept_ = ground != nullptr && !hit.rigidbody && ground->attachedRigidbody() == nullptr;
  miss_ = false;
  if (!kept_) return;
  hit_ = hit;
  KeepRay(from, direction, length, mask);
}

void KeptRayHit::KeepMiss(const Vector3& from, const Vector3& direction, float length, int mask) {
  kept_ = true;
  miss_ = true;
  hit_ = RaycastHit();
  KeepRay(from, direction, length, mask);
}

bool KeptRayHit::SameRay(const Vector3& from, const Vector3& direction, float length, int mask,
                         const Limits& limits) const {
  // With maxReuses at 8, the ninth request in a row is refused. Length and mask must match
  // exactly.
  if (!kept_ || reuses_ >= limits.maxReuses || length != length_ || mask != mask_) return false;
  if ((from - from_).sqrMagnitude() > limits.drift * limits.drift) return false;
  if (Vector3::Dot(direction.normalized(), direction_) < limits.aim) return false;
  // Anything of the static world placed, moved or taken away about the ray casts again.
  constexpr float kMargin = 0.05f;
  Bounds around(from_, Vector3::zero());
  around.Encapsulate(from_ + direction_ * length_);
  around.Expand(2.0f * kMargin);
  const bool changed = limits.lateMoves ? Physics::StaticWorldKnownChangedSince(stamp_, around)
                                        : Physics::StaticWorldChangedSince(stamp_, around);
  return !changed;
}

bool KeptRayHit::Reuse(const Vector3& from, const Vector3& direction, float length, int mask, const Limits& limits,
                       RaycastHit& hit) {
  if (!kept_ || miss_) return false;
  const Collider* ground = hit_.collider.get();
  // Checked again because the collider may have gone or joined a body since it was kept.
  if (ground == nullptr || ground->attachedRigidbody() != nullptr) return false;
  if (!SameRay(from, direction, length, mask, limits)) return false;
  // The drift moves the hit along the ground's plane there.
  const Vector3 aim = direction.normalized();
  const float facing = Vector3::Dot(aim, hit_.normal);
  // Refuses rays within about 6 degrees of the ground plane, where a small drift would move the
  // hit far. The negated test also refuses NaN.
  if (!(facing < -0.1f)) return false;
  // From 1.001 m above level ground, looking straight down, this is -1.001 / -1, so t is 1.001.
  const float t = Vector3::Dot(hit_.point - from, hit_.normal) / facing;
  if (!(t >= 0.0f && t <= length)) return false;
  // Only the caller's copy is moved; hit_ stays as it was cast.
  hit = hit_;
  hit.point = from + aim * t;
  hit.distance = t;
  ++reuses_;
  return true;
}

bool KeptRayHit::ReuseMiss(const Vector3& from, const Vector3& direction, float length, int mask,
                           const Limits& limits) {
  if (!kept_ || !miss_ || !SameRay(from, direction, length, mask, limits)) return false;
  ++reuses_;
  return true;
}

}  // namespace engine

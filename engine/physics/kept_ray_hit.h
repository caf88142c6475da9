#pragma once
// A ray's hit on the static world, kept for the next casts of nearly the same ray (a
// wheel or a parked plane asking for the ground under it every step): while the ray
// starts within a small drift of where it was cast, points the same way, is as long,
// has the same mask, and nothing of the static world about it was placed, moved or taken
// away. The kept hit slides along the ground's plane to the new start. A ray that met
// nothing may be kept as well: it meets nothing while the same holds.

#include <cstdint>

#include "engine/math/vector3.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class KeptRayHit {
 public:
  struct Limits {
    float drift = 0.002f;     // m the start may move from where the ray was cast
    float aim = 0.99999f;     // least cosine between the kept and the asked direction
    int maxReuses = 8;        // answers in a row before a real cast
    // A static collider moved by code since the last sync may be seen a step late: no sync
    // is forced to learn of it (for a caster at rest). Colliders added or removed are seen.
    bool lateMoves = false;
  };

  /// Keeps `hit` of a ray just cast when it lies on the static world; forgets otherwise.
  void Keep(const Vector3& from, const Vector3& direction, float length, int mask, const RaycastHit& hit);
  /// Keeps that a ray just cast met nothing.
  void KeepMiss(const Vector3& from, const Vector3& direction, float length, int mask);
  void Forget() { kept_ = false; }
  bool kept() const { return kept_; }
  /// The kept hit moved to this ray, or false: cast it (always false for a kept miss).
  bool Reuse(const Vector3& from, const Vector3& direction, float length, int mask, const Limits& limits,
             RaycastHit& hit);
  /// Whether the kept miss answers this ray: it meets nothing. False: cast it.
  bool ReuseMiss(const Vector3& from, const Vector3& direction, float length, int mask, const Limits& limits);

 private:
  void KeepRay(const Vector3& from, const Vector3& direction, float length, int mask);
  // The same ray, not answered too often, over a static world unchanged about it.
  bool SameRay(const Vector3& from, const Vector3& direction, float length, int mask, const Limits& limits) const;

  bool kept_ = false;
  bool miss_ = false;
  RaycastHit hit_;
  Vector3 from_;
  Vector3 direction_;  // normalized
  float length_ = 0.0f;
  int mask_ = 0;
  uint64_t stamp_ = 0;
  int reuses_ = 0;
};

}  // namespace engine

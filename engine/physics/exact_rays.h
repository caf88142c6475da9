#pragma once
// Exact ray tests against the primitive colliders. Bullet's general convex ray test
// converges loosely on large or flat shapes (a road box 400 m long is hit centimetres
// off or missed), so rays meet boxes, spheres and capsules here instead. Private to
// engine/physics.

#include <algorithm>
#include <cmath>

#include "engine/math/vector3.h"

namespace engine::physics_detail {

/// Where a ray first enters a shape: the distance along it and the outward normal, in
/// the shape's own frame.
struct ExactHit {
  float distance = 0.0f;
  Vector3 normal;
};

/// A ray from `o` along the unit `d` against the box of half size `half` around the
/// origin; false when it misses within `length` or starts inside.
inline bool RayBox(const Vector3& o, const Vector3& d, const Vector3& half, float length, ExactHit& out) {
  float enter = -1e30f;
  float leave = 1e30f;
  int axis = -1;
  float sign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float oi = o.Get(i);
    const float di = d.Get(i);
    const float hi = half.Get(i);
    if (std::fabs(di) < 1e-12f) {
      if (oi < -hi || oi > hi) return false;
      continue;
    }
    float t0 = (-hi - oi) / di;
    float t1 = (hi - oi) / di;
    float s = -1.0f;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter <= 0.0f || enter > length) return false;
  out.distance = enter;
  out.normal = Vector3::zero();
  out.normal[axis] = sign;
  return true;
}

/// A ray against a sphere of radius `r` around the origin.
inline bool RaySphere(const Vector3& o, const Vector3& d, float r, float length, ExactHit& out) {
  const float b = Vector3::Dot(o, d);
  const float c = Vector3::Dot(o, o) - r * r;
  if (c <= 0.0f) return false;  // starts inside
  const float h = b * b - c;
  if (h < 0.0f) return false;
  const float t = -b - std::sqrt(h);
  if (t <= 0.0f || t > length) return false;
  out.distance = t;
  out.normal = (o + d * t).normalized();
  return true;
}

/// A ray against the capsule around the segment from `a` to `b` with radius `r`.
inline bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float length,
                       ExactHit& out) {
  const Vector3 ba = b - a;
  const float baba = Vector3::Dot(ba, ba);
  // Starts inside: the nearest point of the segment is within the radius.
  const float along = baba > 0.0f ? std::clamp(Vector3::Dot(o - a, ba) / baba, 0.0f, 1.0f) : 0.0f;
  if ((o - (a + ba * along)).sqrMagnitude() < r * r) return false;
  float best = 1e30f;
  const Vector3 oa = o - a;
  const float bard = Vector3::Dot(ba, d);
  const float baoa = Vector3::Dot(ba, oa);
  const float side = baba - bard * bard;
  if (side > 1e-12f) {
    const float k = baba * Vector3::Dot(d, oa) - baoa * bard;
    const float c = baba * Vector3::Dot(oa, oa) - baoa * baoa - r * r * baba;
    const float h = k * k - side * c;
    if (h >= 0.0f) {
      const float t = (-k - std::sqrt(h)) / side;
      const float y = baoa + t * bard;
      if (t > 0.0f && y > 0.0f && y < baba) best = t;
    }
  }
  for (const Vector3& cap : {a, b}) {
    ExactHit end;
    if (RaySphere(o - cap, d, r, 1e30f, end)) best = std::min(best, end.distance);
  }
  if (best > length || best >= 1e30f) return false;
  const Vector3 p = o + d * best;
  const float t = baba > 0.0f ? std::clamp(Vector3::Dot(p - a, ba) / baba, 0.0f, 1.0f) : 0.0f;
  out.distance = best;
  out.normal = (p - (a + ba * t)).normalized();
  return true;
}

}  // namespace engine::physics_detail

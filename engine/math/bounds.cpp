/*
 * Builds, grows and queries the box through its two corners, which min() and max() derive from
 * center and extents. Growing to hold a point or box merges corners per component and stores them
 * back through SetMinMax. The comparisons rely on extents being non-negative, so that min() never
 * exceeds max().
 */
#include "engine/math/bounds.h"

#include <cmath>

namespace engine {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

Bounds::Bounds(Vector3 center0, Vector3 size) : center(center0), extents(Abs(size) * 0.5f) {}

void Bounds::SetSize(Vector3 size) { extents = Abs(size) * 0.5f; }

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
  const Vector3 lo = Vector3::Min(min, max);
  const Vector3 hi = Vector3::Max(min, max);
  extents = (hi - lo) * 0.5f;
  center = lo + extents;
}

bool Bounds::Contains(Vector3 point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
         point.z >= lo.z && point.z <= hi.z;
}

void Bounds::Encapsulate(Vector3 point) {
  SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

void Bounds::Expand(float amount) {
  // The floor at zero stops a shrink from turning the box inside out: extent 2 with amount -10
  // gives 2 - 5 = -3, stored as 0.
  extents = Vector3::Max(extents + Vector3::one() * (amount * 0.5f), Vector3::zero());
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min(), hi = max();
  const Vector3 olo = other.min(), ohi = other.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
         hi.z >= olo.z;
}

float Bounds::SqrDistance(Vector3 point) const {
  return (ClosestPoint(point) - point).sqrMagnitude();
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
  // Clamps each component on its own, so an inside point comes back unchanged and SqrDistance gets
  // 0.
  return Vector3::Min(Vector3::Max(point, min()), max());
}

}  // namespace engine

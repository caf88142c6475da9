/*
 * Implements the 4D vector operations that need square roots, interpolation or formatting. w is
 * treated like the other components throughout, so it counts towards length and distance and is
 * scaled by normalisation. Project relies on normalized returning zero for a vector without a
 * direction.
 */
#include "engine/math/vector4.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr double kMinLength = 1e-5;

double Length(Vector4 v) {
  // Double so that large components do not overflow and tiny ones do not underflow.
  const double x = v.x, y = v.y, z = v.z, w = v.w;
  return std::sqrt(x * x + y * y + z * z + w * w);
}

}  // namespace

float Vector4::magnitude() const { return static_cast<float>(Length(*this)); }

Vector4 Vector4::normalized() const {
  const double length = Length(*this);
  // Negated so that NaN lengths give zero as well. (0, 3, 0, 4) has length 5 and becomes (0, 0.6,
  // 0, 0.8).
  if (!(length > kMinLength) || std::isinf(length)) return zero();
  return {static_cast<float>(x / length), static_cast<float>(y / length),
          static_cast<float>(z / length), static_cast<float>(w / length)};
}

std::string Vector4::ToString(int decimals) const {
  const int d = Mathf::Clamp(decimals, 0, 9);
  char buffer[256];
  // Four numbers of at most 50 characters each, plus punctuation, fit the buffer because d is
  // capped at 9.
  std::snprintf(buffer, sizeof buffer, "(%.*f, %.*f, %.*f, %.*f)", d, static_cast<double>(x), d,
                static_cast<double>(y), d, static_cast<double>(z), d, static_cast<double>(w));
  return buffer;
}

float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t),
          std::lerp(a.w, b.w, t)};
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 delta = target - current;
  const float distance = delta.magnitude();
  // Returning target here prevents overshoot, and the zero test avoids 0 / 0 when the step is
  // negative.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 a, Vector4 b) {
  const Vector4 unit = b.normalized();
  // A zero unit makes the product zero without a separate check. (2, 3, 0, 0) onto (0, 5, 0, 0)
  // gives (0, 3, 0, 0).
  return unit * Dot(a, unit);
}

Vector4 Vector4::Min(Vector4 a, Vector4 b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(Vector4 a, Vector4 b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

}  // namespace engine

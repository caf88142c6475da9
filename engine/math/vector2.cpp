/*
 * Implements the 2D vector operations that need square roots, trigonometry or the Mathf helpers.
 * Lengths come from one double-precision helper and are narrowed to float afterwards. normalized
 * and Angle give zero for vectors too short to have a direction, and ClampMagnitude builds on
 * normalized. Smoothing is handed to the template shared with Vector3.
 */
#include "engine/math/vector2.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"
#include "engine/math/smooth_damp.h"

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr double kMinLength = 1e-5;

double Length(Vector2 v) {
  // Double so that large components do not overflow and tiny ones do not underflow.
  const double x = v.x;
  const double y = v.y;
  return std::sqrt(x * x + y * y);
}

}  // namespace

float Vector2::magnitude() const { return static_cast<float>(Length(*this)); }

Vector2 Vector2::normalized() const {
  const double length = Length(*this);
  // The negated comparison also catches a NaN length; an infinite one has to be caught too,
  // because inf / inf would give NaN.
  if (!(length > kMinLength) || std::isinf(length)) return zero();
  return {static_cast<float>(x / length), static_cast<float>(y / length)};
}

std::string Vector2::ToString(int decimals) const {
  const int d = Mathf::Clamp(decimals, 0, 9);
  char buffer[128];
  // The largest float has 39 integer digits, so two numbers with sign, point and 9 decimals take
  // at most 100 characters and fit the buffer.
  std::snprintf(buffer, sizeof buffer, "(%.*f, %.*f)", d, static_cast<double>(x), d,
                static_cast<double>(y));
  return buffer;
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

float Vector2::Angle(Vector2 from, Vector2 to) {
  if (!(Length(from) > kMinLength) || !(Length(to) > kMinLength)) return 0.0f;
  // atan2 of cross and dot stays accurate for nearly parallel vectors, where acos of a
  // rounded cosine would collapse to 0.
  const double cross = static_cast<double>(from.x) * to.y - static_cast<double>(from.y) * to.x;
  const double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y;
  // fabs drops the turning direction, so the result stays within 0 to 180.
  return static_cast<float>(std::atan2(std::fabs(cross), dot) * (180.0 / 3.14159265358979323846));
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  // Up to right has cross 0 * 0 - 1 * 1 = -1, hence -90.
  return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 delta = target - current;
  const float distance = delta.magnitude();
  // The zero test matters for a negative step, which moves away from target: with equal points the
  // division would be 0 / 0.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  if (!(maxLength > 0.0f)) return zero();
  if (v.magnitude() <= maxLength) return v;
  // (6, 8) limited to 5 becomes (0.6, 0.8) * 5 = (3, 4).
  return v.normalized() * maxLength;
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine

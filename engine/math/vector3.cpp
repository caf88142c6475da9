/*
 * Implements the 3D vector operations, measuring lengths and angles in double and returning
 * floats. Slerp and RotateTowards split a vector into unit direction and length, turn the
 * direction with TurnTowards and change the length separately. When either input has no usable
 * direction they fall back to straight-line movement. OrthoNormalize builds on Project and
 * replaces degenerate vectors, so its order of steps matters: normal, then tangent, then binormal.
 */
#include "engine/math/vector3.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"
#include "engine/math/smooth_damp.h"

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr double kMinLength = 1e-5;
constexpr double kPi = 3.14159265358979323846;

double Length(Vector3 v) {
  // Double so that large components do not overflow and tiny ones do not underflow.
  const double x = v.x;
  const double y = v.y;
  const double z = v.z;
  return std::sqrt(x * x + y * y + z * z);
}

// A NaN length fails the first comparison, so it counts as having no direction.
bool HasDirection(double length) { return length > kMinLength && !std::isinf(length); }

// Angle in radians between two non-zero vectors. atan2 of |cross| and dot stays accurate
// for nearly parallel vectors, where acos of a rounded cosine collapses to 0.
double AngleRadians(Vector3 a, Vector3 b) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  const double cx = ay * bz - az * by;
  const double cy = az * bx - ax * bz;
  const double cz = ax * by - ay * bx;
  const double dot = ax * bx + ay * by + az * bz;
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

// Some unit vector perpendicular to unit v; picks the world axis least parallel to it.
Vector3 AnyPerpendicular(Vector3 v) {
  // With |y| below 0.9 the cross product with up is at least about 0.43 long, so normalising it is
  // accurate; forward gives (-1, 0, 0). Closer to vertical it would shrink towards zero, hence
  // right.
  const Vector3 c = Vector3::Cross(v, std::fabs(v.y) < 0.9f ? Vector3::up() : Vector3::right());
  return c.normalized();
}

// Turns unit vector from towards unit vector to by angle radians, in the plane the two
// span. Opposite vectors have no such plane, so one is picked.
Vector3 TurnTowards(Vector3 from, Vector3 to, double angle) {
  // Removes the part of to that lies along from; what remains is perpendicular and as long as the
  // sine of the angle between them.
  Vector3 side = to - from * Vector3::Dot(from, to);
  if (side.magnitude() < 1e-6f) {
    // The remainder vanishes for equal and for opposite vectors, and the sign of the dot product
    // tells them apart. Equal ones need no turn.
    if (Vector3::Dot(from, to) > 0.0f) return from;
    side = AnyPerpendicular(from);
  } else {
    side = side.normalized();
  }
  // from and side act as the axes of a unit circle: forward turned 30 degrees towards right is
  // 0.866 * forward + 0.5 * right.
  return from * static_cast<float>(std::cos(angle)) + side * static_cast<float>(std::sin(angle));
}

}  // namespace

float Vector3::magnitude() const { return static_cast<float>(Length(*this)); }

Vector3 Vector3::normalized() const {
  const double length = Length(*this);
  if (!HasDirection(length)) return zero();
  return {static_cast<float>(x / length), static_cast<float>(y / length),
          static_cast<float>(z / length)};
}

std::string Vector3::ToString(int decimals) const {
  const int d = Mathf::Clamp(decimals, 0, 9);
  char buffer[192];
  std::snprintf(buffer, sizeof buffer, "(%.*f, %.*f, %.*f)", d, static_cast<double>(x), d,
                static_cast<double>(y), d, static_cast<double>(z));
  return buffer;
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

float Vector3::Angle(Vector3 from, Vector3 to) {
  if (!HasDirection(Length(from)) || !HasDirection(Length(to))) return 0.0f;
  return static_cast<float>(AngleRadians(from, to) * (180.0 / kPi));
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Only the sign of the dot product is used, so axis need not be unit length. For forward to
  // right the cross product is up, which gives + about up and - about down.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const double la = Length(a);
  const double lb = Length(b);
  // Without two directions there is no arc to follow.
  if (!HasDirection(la) || !HasDirection(lb)) return LerpUnclamped(a, b, t);
  const Vector3 ua = a / static_cast<float>(la);
  const Vector3 ub = b / static_cast<float>(lb);
  // From (0, 0, 2) to (4, 0, 0) at t = 0.5 the direction is 45 degrees round and the length 3,
  // giving about (2.12, 0, 2.12); a plain lerp would give (2, 0, 1), which is shorter.
  const Vector3 direction = TurnTowards(ua, ub, AngleRadians(ua, ub) * t);
  return direction * std::lerp(static_cast<float>(la), static_cast<float>(lb), t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float distance = delta.magnitude();
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const double lc = Length(current);
  const double lt = Length(target);
  if (!HasDirection(lc) || !HasDirection(lt))
    return MoveTowards(current, target, maxMagnitudeDelta);
  const Vector3 uc = current / static_cast<float>(lc);
  const Vector3 ut = target / static_cast<float>(lt);
  const double angle = AngleRadians(uc, ut);
  // A negative step turns away, but never past the opposite direction.
  const double step =
      std::fmax(angle - kPi, std::fmin(static_cast<double>(maxRadiansDelta), angle));
  // A step that covers the whole angle returns the target direction itself, without rounding from
  // sine and cosine. With the target 90 degrees away, a step of -3 radians is cut to -1.57, ending
  // opposite the target.
  const Vector3 direction = step >= angle ? ut : TurnTowards(uc, ut, step);
  return direction *
         Mathf::MoveTowards(static_cast<float>(lc), static_cast<float>(lt), maxMagnitudeDelta);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const double length = Length(onNormal);
  if (!HasDirection(length)) return zero();
  const Vector3 unit = onNormal / static_cast<float>(length);
  // (3, 4, 0) onto (0, 2, 0) uses unit (0, 1, 0) and gives (0, 4, 0), leaving (3, 0, 0) for
  // ProjectOnPlane.
  return unit * Dot(v, unit);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (!(maxLength > 0.0f)) return zero();
  if (v.magnitude() <= maxLength) return v;
  return v.normalized() * maxLength;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  normal = normal.normalized();
  // The approximate == is enough here, since normalized returns either a unit vector or exact
  // zero. This must come before the tangent is projected against normal.
  if (normal == zero()) normal = forward();
  // A tangent parallel to normal projects to almost nothing and normalises to zero, which triggers
  // the replacement.
  tangent = ProjectOnPlane(tangent, normal).normalized();
  if (tangent == zero()) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
  OrthoNormalize(normal, tangent);
  // normal and tangent are already perpendicular, so removing the tangent part does not bring back
  // any of the normal part.
  binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).normalized();
  // The cross product of two perpendicular unit vectors is itself unit length; forward and right
  // give up.
  if (binormal == zero()) binormal = Cross(normal, tangent);
}

}  // namespace engine

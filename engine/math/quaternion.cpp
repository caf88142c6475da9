#include "engine/math/quaternion.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Wraps degrees into [0, 360) after the float conversion, which can round 359.99999
// up to 360.
float Wrap360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  const float f = static_cast<float>(a);
  // Also turns -0 into 0.
  if (f >= 360.0f || f == 0.0f) return 0.0f;
  return f;
}

// Quaternion of the rotation whose matrix has columns right, up and forward (an
// orthonormal basis). Picks the largest diagonal term so the square root never sees a
// value near zero.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const double m00 = right.x, m10 = right.y, m20 = right.z;
  const double m01 = up.x, m11 = up.y, m21 = up.z;
  const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Quaternion::Normalize(Quaternion(static_cast<float>(qx), static_cast<float>(qy),
                                          static_cast<float>(qz), static_cast<float>(qw)));
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Closed form of AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  const double hx = x * kDegToRad * 0.5;
  const double hy = y * kDegToRad * 0.5;
  const double hz = z * kDegToRad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  return {static_cast<float>(sx * cy * cz + cx * sy * sz),
          static_cast<float>(cx * sy * cz - sx * cy * sz),
          static_cast<float>(cx * cy * sz - sx * sy * cz),
          static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  // Entries of R = Ry * Rx * Rz (column vectors).
  const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double r01 = 2.0 * (qx * qy - qw * qz);
  const double r02 = 2.0 * (qx * qz + qw * qy);
  const double r10 = 2.0 * (qx * qy + qw * qz);
  const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double r12 = 2.0 * (qy * qz - qw * qx);
  const double r20 = 2.0 * (qx * qz - qw * qy);
  const double r21 = 2.0 * (qy * qz + qw * qx);
  const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);

  // R12 = -sin(x) and the x column scales with cos(x) >= 0; atan2 rather than asin
  // keeps the pitch accurate near +-90.
  const double cosX = std::hypot(r10, r11);
  const double ex = std::atan2(-r12, cosX);
  double ey, ez;
  if (cosX > 1e-5) {
    ey = std::atan2(r02, r22);
    // Near +-90 the y above is noisy, so z is solved from Ry(y)^T * R = Rx * Rz, whose
    // top row is (cos z, -sin z, 0): the three angles then rebuild R whatever y came out.
    const double sy = std::sin(ey), cy = std::cos(ey);
    ez = std::atan2(-(cy * r01 - sy * r21), cy * r00 - sy * r20);
  } else {
    // Looking straight up or down only y - z (or y + z) is defined: put it all in y.
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  const double half = angle * kDegToRad * 0.5;
  const float s = static_cast<float>(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  const double vx = q.x, vy = q.y, vz = q.z;
  const double s = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (s < 1e-9) {
    angle = 0.0f;
    axis = Vector3::right();
    return;
  }
  angle = static_cast<float>(2.0 * std::atan2(s, static_cast<double>(q.w)) * kRadToDeg);
  axis =
      Vector3(static_cast<float>(vx / s), static_cast<float>(vy / s), static_cast<float>(vz / s));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  const Vector3 r = Vector3::Cross(upwards.normalized(), f);
  // No usable up (parallel or zero): turn the shortest way instead of dividing by ~0.
  if (r.magnitude() < 1e-6f) return FromToRotation(Vector3::forward(), f);
  const Vector3 right = r.normalized();
  return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  const double dot = ax * bx + ay * by + az * bz;
  if (dot < -0.999999) {
    // Opposite: any perpendicular axis works; take one deterministically.
    Vector3 normal = a;
    Vector3 axis;
    Vector3::OrthoNormalize(normal, axis);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // (a x b, 1 + a.b) is twice the half-angle quaternion; normalising fixes the scale.
  const double qx = ay * bz - az * by;
  const double qy = az * bx - ax * bz;
  const double qz = ax * by - ay * bx;
  const double qw = 1.0 + dot;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  return {static_cast<float>(qx / n), static_cast<float>(qy / n), static_cast<float>(qz / n),
          static_cast<float>(qw / n)};
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const double n = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                   static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
  if (!(n > 1e-12) || std::isinf(n)) return identity();
  return {static_cast<float>(-q.x / n), static_cast<float>(-q.y / n), static_cast<float>(-q.z / n),
          static_cast<float>(q.w / n)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  a = Normalize(a);
  b = Normalize(b);
  // Angle of conj(a) * b from its vector and scalar parts: accurate for tiny angles,
  // where acos(dot) loses everything to rounding.
  const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
  const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  const double rw = aw * bw + ax * bx + ay * by + az * bz;
  const double rx = aw * bx - bw * ax - (ay * bz - az * by);
  const double ry = aw * by - bw * ay - (az * bx - ax * bz);
  const double rz = aw * bz - bw * az - (ax * by - ay * bx);
  const double s = std::sqrt(rx * rx + ry * ry + rz * rz);
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(rw)) * kRadToDeg);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = Normalize(a);
  b = Normalize(b);
  double dot = Dot(a, b);
  // q and -q are the same rotation; take the short way round.
  double sign = 1.0;
  if (dot < 0.0) {
    dot = -dot;
    sign = -1.0;
  }
  double wa, wb;
  if (dot > 0.9995) {
    // Nearly equal: sin(theta) ~ 0, and a normalised lerp is indistinguishable.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(dot);
    const double sinTheta = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  wb *= sign;
  return Normalize(
      {static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
       static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  const float wb = Dot(a, b) < 0.0f ? -t : t;
  const float wa = 1.0f - t;
  return Normalize(
      {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || maxDegreesDelta >= angle) return Normalize(to);
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const double length = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                                  static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
  if (!(length > 1e-6) || std::isinf(length)) return identity();
  // One division: every world pose refresh normalises, and four divides cost more than the
  // rest of it. In double the product is within an ulp of the quotient, far below a float.
  const double inverse = 1.0 / length;
  return {static_cast<float>(q.x * inverse), static_cast<float>(q.y * inverse),
          static_cast<float>(q.z * inverse), static_cast<float>(q.w * inverse)};
}

std::string Quaternion::ToString(int decimals) const {
  const int d = Mathf::Clamp(decimals, 0, 9);
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "(%.*f, %.*f, %.*f, %.*f)", d, static_cast<double>(x), d,
                static_cast<double>(y), d, static_cast<double>(z), d, static_cast<double>(w));
  return buffer;
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  // v' = v + 2w (u x v) + 2 u x (u x v), the expanded q v q* for unit q.
  const Vector3 u(q.x, q.y, q.z);
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

bool operator==(Quaternion a, Quaternion b) {
  return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

}  // namespace engine

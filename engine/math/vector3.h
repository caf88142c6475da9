#pragma once
// 3D vector in the engine's left-handed space: x right, y up, z forward.

#include <string>

#include "engine/math/vector2.h"

namespace engine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}
  constexpr Vector3(float x0, float y0) : x(x0), y(y0) {}
  /// z = 0. Explicit so a 2D value never silently becomes a 3D one (or back).
  explicit constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
  /// Drops z.
  explicit constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  /// A bad index is clamped into [0, 2] so it never reads outside the vector.
  float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }
  /// Returns 0 for an index outside [0, 2].
  float Get(int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : 0.0f)); }
  void Set(float x0, float y0, float z0) {
    x = x0;
    y = y0;
    z = z0;
  }

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Vectors shorter than 1e-5 (and non-finite ones) give exactly zero, never NaN.
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  /// "(x, y, z)" with the given number of decimals (0..9).
  std::string ToString(int decimals = 2) const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// The usual formula; in left-handed axes Cross(right, up) == forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  /// Unsigned angle in degrees; 0 when either vector is shorter than 1e-5.
  static float Angle(Vector3 from, Vector3 to);
  /// Angle with the sign of the rotation about axis, in the same sense as
  /// Quaternion::AngleAxis: SignedAngle(forward, right, up) == +90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  /// Rotates the direction along the arc and lerps the length; t is clamped.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  /// Turns current's direction towards target's by at most maxRadiansDelta and moves its
  /// length by at most maxMagnitudeDelta.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  /// See Mathf::SmoothDamp; the speed limit applies to the vector's length.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  /// Projection onto a (not necessarily unit) normal; a normal shorter than 1e-5 gives
  /// zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  /// inNormal is expected to be unit length.
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  /// Normalises normal and makes tangent a unit vector perpendicular to it. Degenerate
  /// input gets a valid basis instead of NaN.
  static void OrthoNormalize(Vector3& normal, Vector3& tangent);
  /// As above, and binormal becomes perpendicular to both, keeping its side.
  static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);

  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
/// Approximate: equal when the squared distance is below 1e-10 (about 1e-5 apart), so
/// values that went through different float paths still compare equal.
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

}  // namespace engine

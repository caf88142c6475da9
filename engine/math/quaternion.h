#pragma once
// Rotations as unit quaternions. Angles are degrees. In the engine's left-handed axes a
// positive angle turns clockwise when looking along the axis: AngleAxis(90, up) takes
// forward to right.

#include <string>

#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  void Set(float x0, float y0, float z0, float w0) {
    x = x0;
    y = y0;
    z = z0;
    w = w0;
  }

  /// Rotates z degrees about forward, then x about right, then y about up:
  /// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  /// The Euler angles (as Euler takes them), each in [0, 360). Looking straight up or
  /// down the z angle is folded into y, so compare rotations rather than angles there.
  Vector3 eulerAngles() const;

  /// A zero axis gives identity; the axis need not be unit length.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  /// angle in [0, 360]; a rotation with no axis gives angle 0 and axis right.
  void ToAngleAxis(float& angle, Vector3& axis) const;

  /// Rotation whose forward is `forward` and whose up is as close to `upwards` as it can
  /// be. Zero forward gives identity; forward parallel to up still gives a valid
  /// rotation (the shortest turn from forward).
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  /// Shortest rotation taking from's direction to to's; opposite vectors turn 180
  /// degrees about some perpendicular axis; zero vectors give identity.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  /// Conjugate over squared norm, so non-unit input works too; zero gives identity.
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Angle in degrees of the rotation between a and b, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);

  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Normalised linear blend along the shorter path: cheaper than Slerp, uneven speed.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Turns from towards to by at most maxDegreesDelta without overshooting.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  /// Near-zero (and non-finite) quaternions give identity.
  static Quaternion Normalize(Quaternion q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  /// "(x, y, z, w)" with the given number of decimals (0..9).
  std::string ToString(int decimals = 5) const;
};

/// Composition: (a * b) * v == a * (b * v), b applies first.
Quaternion operator*(Quaternion a, Quaternion b);
/// Rotates v; q is expected to be unit length.
Vector3 operator*(Quaternion q, Vector3 v);
/// Same rotation: |dot| > 1 - 1e-6, so q and -q compare equal (unit input expected).
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace engine

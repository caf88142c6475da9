#pragma once
// 4x4 transform and projection matrices. Storage is column-major (m[col * 4 + row]) so
// the array uploads to the GPU as is; points are column vectors: p' = M * p.

#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

  /// Identity.
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
      : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
          c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

  static constexpr Matrix4x4 identity() { return {}; }
  static constexpr Matrix4x4 zero() { return {Vector4(), Vector4(), Vector4(), Vector4()}; }

  /// Bad row or column indices are clamped into [0, 3] so they never leave the array.
  float& operator()(int row, int col) { return m[Index(col) * 4 + Index(row)]; }
  float operator()(int row, int col) const { return m[Index(col) * 4 + Index(row)]; }
  /// Returns 0 for a bad index.
  float Get(int row, int col) const;
  /// Ignores a bad index.
  void Set(int row, int col, float value);

  /// A bad index gives the zero vector.
  Vector4 GetColumn(int col) const;
  Vector4 GetRow(int row) const;
  /// Ignore a bad index.
  void SetColumn(int col, Vector4 v);
  void SetRow(int row, Vector4 v);

  /// Translation, then rotation, then scale as seen by a point: T * R * S.
  static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
  static Matrix4x4 Translate(Vector3 v);
  /// q is normalised first, so a drifting quaternion never skews the matrix.
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);

  /// Projection for a camera looking along +z (left-handed view space) mapping view z
  /// in [near, far] to clip z in [-1, 1]. fov is vertical, in degrees. Degenerate input
  /// (aspect 0, near == far, fov outside (0, 180)) gives the zero matrix.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  /// Same conventions as Perspective: view z in [near, far] goes to [-1, 1].
  /// Degenerate extents give the zero matrix.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// Camera-to-world matrix at `from` whose +z looks at `to`.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
  /// a * b for two affine matrices (last row 0 0 0 1, as TRS makes): the same result, bit
  /// for bit, as the general product, without the work the known last rows make needless.
  static Matrix4x4 MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b);

  /// Full transform with perspective divide; w == 0 (a point at infinity) skips the
  /// divide instead of producing inf.
  Vector3 MultiplyPoint(Vector3 p) const;
  /// Affine transform: ignores the bottom row. Faster for TRS matrices.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  /// Directions: the upper 3x3 only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;

  /// Singular (or numerically singular) matrices give the zero matrix.
  Matrix4x4 inverse() const;
  /// false, and out = zero, when the matrix cannot be inverted.
  bool TryInverse(Matrix4x4& out) const;
  Matrix4x4 transpose() const;
  float determinant() const;

  /// Lengths of the 3x3 columns; a mirrored matrix gets a negative x.
  Vector3 lossyScale() const;
  /// The rotation of the 3x3 part with scale and mirroring removed.
  Quaternion rotation() const;

  std::string ToString(int decimals = 5) const;

 private:
  static constexpr int Index(int i) { return i < 0 ? 0 : (i > 3 ? 3 : i); }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

}  // namespace engine

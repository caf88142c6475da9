/*
 * Builds, combines, inverts and takes apart 4x4 transforms in the column-vector convention, so in
 * a * b the right factor acts first. The named accessors reject a bad index through ValidIndex,
 * while the arithmetic goes through operator(), which clamps it. Transform builders start from the
 * identity and overwrite the entries that differ. TryInverse and determinant share the minors from
 * ComputeMinors, worked out in double and narrowed to float at the end. lossyScale and rotation
 * read the columns back, and must agree on where a mirror goes.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

namespace {

bool ValidIndex(int i) { return i >= 0 && i < 4; }

// The 2x2 minors of the top and bottom row pairs; the determinant and the adjugate
// are both built from them (Laplace expansion), in double.
struct Minors {
  double a[4][4];
  double s0, s1, s2, s3, s4, s5;
  double c0, c1, c2, c3, c4, c5;
  double det;
};

// Index i names the same column pair in both sets: 0 to 5 stand for columns 01, 02, 03, 12, 13,
// 23. The s values come from rows 0 and 1, the c values from rows 2 and 3. The determinant pairs
// s(i) with c(5 - i) because those two use complementary columns, such as 01 with 23.
Minors ComputeMinors(const Matrix4x4& matrix) {
  Minors k;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) k.a[r][c] = matrix(r, c);
  }
  const auto& a = k.a;
  k.s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  k.s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  k.s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  k.s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  k.s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  k.s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  k.c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  k.c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  k.c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  k.c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  k.c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  k.c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  k.det = k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
  return k;
}

}  // namespace

float Matrix4x4::Get(int row, int col) const {
  if (!ValidIndex(row) || !ValidIndex(col)) return 0.0f;
  return m[col * 4 + row];
}

void Matrix4x4::Set(int row, int col, float value) {
  if (!ValidIndex(row) || !ValidIndex(col)) return;
  m[col * 4 + row] = value;
}

Vector4 Matrix4x4::GetColumn(int col) const {
  if (!ValidIndex(col)) return Vector4::zero();
  return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
  if (!ValidIndex(row)) return Vector4::zero();
  // A row is strided: its neighbours lie 4 floats apart, whereas a column is 4 consecutive floats.
  return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, Vector4 v) {
  if (!ValidIndex(col)) return;
  m[col * 4] = v.x;
  m[col * 4 + 1] = v.y;
  m[col * 4 + 2] = v.z;
  m[col * 4 + 3] = v.w;
}

void Matrix4x4::SetRow(int row, Vector4 v) {
  if (!ValidIndex(row)) return;
  m[row] = v.x;
  m[4 + row] = v.y;
  m[8 + row] = v.z;
  m[12 + row] = v.w;
}

// Composes T * R * S without two full products. Scaling on the right multiplies whole columns of
// the rotation, so s.x = 2 doubles column 0, not row 0. Translation goes into column 3, which the
// scale loop leaves alone, so pos is never scaled.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = pos.x;
  r(1, 3) = pos.y;
  r(2, 3) = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 r;
  r(0, 3) = v.x;
  r(1, 3) = v.y;
  r(2, 3) = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  // The formulas below hold for unit length only. A zero quaternion becomes identity here.
  q = Quaternion::Normalize(q);
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r;
  r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
  // The w terms change sign across the diagonal, which sets the turning direction. For 90 degrees
  // about y, y = w = 0.7071, so r(0, 2) = 1 and r(2, 0) = -1, taking +z to +x.
  r(0, 1) = 2.0f * (x * y - w * z);
  r(0, 2) = 2.0f * (x * z + w * y);
  r(1, 0) = 2.0f * (x * y + w * z);
  r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
  r(1, 2) = 2.0f * (y * z - w * x);
  r(2, 0) = 2.0f * (x * z - w * y);
  r(2, 1) = 2.0f * (y * z + w * x);
  r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 r;
  r(0, 0) = v.x;
  r(1, 1) = v.y;
  r(2, 2) = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // The fov test is written as a negation so that NaN is rejected too.
  if (!(fov > 0.0f && fov < 180.0f) || aspect == 0.0f || zNear == zFar) return zero();
  const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  const float depth = zFar - zNear;
  Matrix4x4 r = zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // These two entries are chosen so that dividing by view depth lands on the clip range. With near
  // 1 and far 3 they are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = -2.0f * zFar * zNear / depth;
  // Clip w is the view depth, positive in front of a +z camera.
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  if (left == right || bottom == top || zNear == zFar) return zero();
  Matrix4x4 r;
  // Each axis is a scale plus an offset that centres the range. For left 0 and right 4 they are
  // 0.5 and -1, so x = 0 maps to -1 and x = 4 to 1. The last row stays 0 0 0 1, so no perspective
  // divide is needed.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // When from equals to, the forward vector is zero, LookRotation returns identity and the result
  // is a pure translation. A world-to-camera matrix is the inverse of this one.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Scale still applies, so a unit direction may come back with another length. Surface normals
// under uneven scale need the inverse transpose instead.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

bool Matrix4x4::TryInverse(Matrix4x4& out) const {
  out = zero();
  const Minors k = ComputeMinors(*this);
  const auto& a = k.a;
  const double s0 = k.s0, s1 = k.s1, s2 = k.s2, s3 = k.s3, s4 = k.s4, s5 = k.s5;
  const double c0 = k.c0, c1 = k.c1, c2 = k.c2, c3 = k.c3, c4 = k.c4, c5 = k.c5;
  const double det = k.det;

  // Rounding leaves a singular matrix a determinant that is tiny next to the product of
  // its row (or column) lengths, which bounds it; such a matrix has no usable inverse.
  double rows = 1.0, cols = 1.0;
  for (int i = 0; i < 4; ++i) {
    rows *=
        std::sqrt(a[i][0] * a[i][0] + a[i][1] * a[i][1] + a[i][2] * a[i][2] + a[i][3] * a[i][3]);
    cols *=
        std::sqrt(a[0][i] * a[0][i] + a[1][i] * a[1][i] + a[2][i] * a[2][i] + a[3][i] * a[3][i]);
  }
  // The limit grows with the matrix, so small scales still invert: a uniform Scale of 0.001 has
  // determinant 1e-9 against a limit of about 1e-21. The negated comparison also turns away a NaN
  // determinant and the zero matrix, where 0 > 0 is false.
  if (!(std::fabs(det) > 1e-12 * std::fmin(rows, cols))) return false;

  const double inv = 1.0 / det;
  double b[4][4];
  // Adjugate over determinant. Entry b[r][c] is the signed cofactor that leaves out row c and
  // column r of a, so the transpose is already built in. Columns 0 and 1 of b use the bottom-row
  // minors, columns 2 and 3 the top-row ones.
  b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
  b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
  b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
  b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
  b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
  b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
  b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
  b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
  b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
  b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
  b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
  b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
  b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
  b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
  b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
  b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;

  // Filled apart from out, so an entry that overflows halfway through leaves no partial inverse
  // behind.
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const float v = static_cast<float>(b[r][c]);
      // A near-denormal scale inverts to values beyond float range.
      if (!std::isfinite(v)) return false;
      result(r, c) = v;
    }
  }
  out = result;
  return true;
}

Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 result;
  // The return value can be dropped because failure already leaves result as the zero matrix.
  TryInverse(result);
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  }
  return r;
}

float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(*this).det); }

Vector3 Matrix4x4::lossyScale() const {
  const Vector3 c0 = static_cast<Vector3>(GetColumn(0));
  const Vector3 c1 = static_cast<Vector3>(GetColumn(1));
  const Vector3 c2 = static_cast<Vector3>(GetColumn(2));
  // A negative triple product means an odd number of flipped axes, but not which one, so x takes
  // the sign. Scale(1, -1, 1) reads back as (-1, 1, 1), and rotation() supplies the half turn
  // about z that makes the pair rebuild the matrix. Two flipped axes cancel out and read as
  // positive scale plus a rotation.
  const float mirror = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f ? -1.0f : 1.0f;
  return {mirror * c0.magnitude(), c1.magnitude(), c2.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  // Forward and up columns fix the rotation; LookRotation orthonormalises them and
  // ignores the x column, which is where lossyScale puts a mirror.
  const Vector3 c1 = static_cast<Vector3>(GetColumn(1));
  const Vector3 c2 = static_cast<Vector3>(GetColumn(2));
  return Quaternion::LookRotation(c2, c1);
}

std::string Matrix4x4::ToString(int decimals) const {
  std::string text;
  for (int row = 0; row < 4; ++row) {
    text += GetRow(row).ToString(decimals);
    if (row < 3) text += '\n';
  }
  return text;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // The product is built in a local, so assigning it back to a or b, as in a = a * b, is fine.
  Matrix4x4 r = Matrix4x4::zero();
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Matrix4x4 Matrix4x4::MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b) {
  // Summed in the general product's order: its a(row, 3) * 0 terms only ever add a zero to
  // a sum that started from +0, so leaving them out changes no bit.
  Matrix4x4 r;
  // Row 3 is skipped because r starts as the identity and already holds 0 0 0 1. In column 3, b(3,
  // 3) is taken as 1, so a(row, 3) is added unmultiplied.
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 3; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += a(row, k) * b(k, col);
      if (col == 3) sum += a(row, 3);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

}  // namespace engine

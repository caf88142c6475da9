/*
 * Checks Matrix4x4 storage, products, inverses, camera matrices and decomposition. A shared table
 * of position, Euler and scale triples drives the transform, affine product, inverse and
 * decomposition tests, which build matrices with TRS and compare them with an independent route to
 * the same result. The conventions pinned down are column vectors, products that apply the right
 * operand first, view space looking along +z, and clip depth from -1 to 1. Degenerate input is
 * expected to give the zero matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_util.h"

namespace engine {
namespace {

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// The rows cover the identity, a general transform, a far position with very uneven scales, and a
// mirrored one pitched straight down. The negative scale sits on x because the decomposition test
// wants it back there: a matrix shows that an odd number of axes is mirrored, but not which one.
const TrsCase kTrsCases[] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    {{1.0f, -2.0f, 3.0f}, {30.0f, 60.0f, 90.0f}, {2.0f, 3.0f, 4.0f}},
    {{-500.0f, 20.0f, 1000.0f}, {-45.0f, 200.0f, 10.0f}, {0.01f, 0.5f, 8.0f}},
    {{5.0f, 5.0f, 5.0f}, {90.0f, 0.0f, 0.0f}, {-2.0f, 1.0f, 1.0f}},
};

// Element (row, column) lives at m[row + 4 * column], so (0, 3) is m[12].
TEST(Matrix4x4, StorageIsColumnMajor) {
  const Matrix4x4 t = Matrix4x4::Translate(Vector3(7.0f, 8.0f, 9.0f));
  // The GPU reads the translation from elements 12..14.
  EXPECT_EQ(t.m[12], 7.0f);
  EXPECT_EQ(t.m[13], 8.0f);
  EXPECT_EQ(t.m[14], 9.0f);
  EXPECT_EQ(t(0, 3), 7.0f);
  EXPECT_EQ(t.GetColumn(3), Vector4(7.0f, 8.0f, 9.0f, 1.0f));
  EXPECT_EQ(t.GetRow(0), Vector4(1.0f, 0.0f, 0.0f, 7.0f));

  Matrix4x4 m;
  m.SetColumn(1, Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  EXPECT_EQ(m.m[4], 1.0f);
  EXPECT_EQ(m.m[7], 4.0f);
  // Row 2 is spread over elements 2, 6, 10 and 14, so this replaces the 3 that column 1 had left
  // in m[6].
  m.SetRow(2, Vector4(5.0f, 6.0f, 7.0f, 8.0f));
  EXPECT_EQ(m(2, 1), 6.0f);
  EXPECT_EQ(m.m[14], 8.0f);
}

// Bad indices follow three rules: Get and GetColumn return zero, operator() clamps to the nearest
// valid index, and the setters do nothing.
TEST(Matrix4x4, BadIndicesStayInside) {
  Matrix4x4 m = Matrix4x4::Translate(Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(m.Get(4, 0), 0.0f);
  EXPECT_EQ(m.Get(0, -1), 0.0f);
  EXPECT_EQ(m(0, 9), 1.0f);  // clamped to column 3
  EXPECT_EQ(m.GetColumn(4), Vector4::zero());
  const Matrix4x4 before = m;
  m.Set(-1, 2, 5.0f);
  m.SetColumn(7, Vector4::one());
  m.SetRow(-2, Vector4::one());
  // Zero tolerance: none of the three ignored writes may have changed an element.
  EXPECT_TRUE(Near(m, before, 0.0f));
}

TEST(Matrix4x4, TrsTransformsPointsScaleThenRotateThenTranslate) {
  const Vector3 p(0.5f, -1.0f, 2.0f);
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(c.euler.ToString());
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    // The expected point is computed without a matrix. For the second row, p scales to (1, -3, 8),
    // is then rotated, and is moved last.
    const Vector3 expected = c.position + q * Vector3::Scale(c.scale, p);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-3f));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-3f));
    // MultiplyVector leaves the translation out, so positions up to 1000 add no rounding error and
    // the tolerance can be tighter than for points.
    EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f));
    EXPECT_TRUE(
        Near(Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale), m,
             1e-4f));
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 24
    // for the second row, and -2 for the mirrored one.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-3f);
  }
}

TEST(Matrix4x4, ProductComposesRightToLeft) {
  const Matrix4x4 a = Matrix4x4::TRS(Vector3(1.0f, 2.0f, 3.0f),
                                     Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::one());
  const Matrix4x4 b = Matrix4x4::TRS(
      Vector3(-4.0f, 0.0f, 1.0f), Quaternion::Euler(30.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f));
  const Vector3 p(1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
  // The swapped product has to land elsewhere; if the two orders agreed for this data, the check
  // above would prove nothing about order.
  EXPECT_FALSE(Near((b * a).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-2f));
}

// Every TRS matrix has the bottom row (0, 0, 0, 1), which is what lets MultiplyAffine stand in for
// the full product. All 16 pairings of the table are compared, mirrored and unevenly scaled ones
// included.
TEST(Matrix4x4, AffineProductIsTheGeneralProductBitForBit) {
  for (const TrsCase& ca : kTrsCases) {
    for (const TrsCase& cb : kTrsCases) {
      const Matrix4x4 a = Matrix4x4::TRS(ca.position, Quaternion::Euler(ca.euler), ca.scale);
      const Matrix4x4 b = Matrix4x4::TRS(cb.position, Quaternion::Euler(cb.euler), cb.scale);
      const Matrix4x4 general = a * b;
      const Matrix4x4 affine = Matrix4x4::MultiplyAffine(a, b);
      for (int i = 0; i < 16; ++i) {
        // 0 and -0 compare equal, so the sign bit is checked separately to make the match exact.
        EXPECT_EQ(std::signbit(affine.m[i]), std::signbit(general.m[i])) << i;
        EXPECT_EQ(affine.m[i], general.m[i]) << i;
      }
    }
  }
}

TEST(Matrix4x4, InverseUndoesTrsAndGeneralMatrices) {
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(c.euler.ToString());
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    Matrix4x4 inv;
    ASSERT_TRUE(m.TryInverse(inv));
    EXPECT_TRUE(Near(inv * m, Matrix4x4::identity(), 1e-4f));
    EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity(), 1e-3f));
  }
  // Not affine: the bottom row matters.
  const Matrix4x4 projection = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  EXPECT_TRUE(Near(projection.inverse() * projection, Matrix4x4::identity(), 1e-4f));
  const Matrix4x4 rotation = Matrix4x4::Rotate(Quaternion::Euler(10.0f, 20.0f, 30.0f));
  // For a pure rotation the transpose is the inverse, which checks the inverse against a result
  // that needs no division.
  EXPECT_TRUE(Near(rotation.transpose(), rotation.inverse(), 1e-5f));
}

TEST(Matrix4x4, SingularMatricesReportFailureAndGiveZero) {
  // Row 2 is exactly twice row 0, but rounding in the expansion need not give det == 0.
  Matrix4x4 rankDeficient;
  rankDeficient.SetRow(0, Vector4(0.1f, 0.7f, 0.3f, 0.9f));
  rankDeficient.SetRow(1, Vector4(0.2f, 0.3f, 0.6f, 0.4f));
  // Doubling a float is exact, so the two rows really are dependent and no rounding makes the
  // matrix invertible.
  rankDeficient.SetRow(2, rankDeficient.GetRow(0) * 2.0f);
  rankDeficient.SetRow(3, Vector4(0.3f, 0.1f, 0.7f, 0.5f));
  const Matrix4x4 cases[] = {
      Matrix4x4::zero(),
      Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f)),
      // Invertible on paper, but the inverse does not fit in a float.
      Matrix4x4::TRS(Vector3(4.0f, 5.0f, 6.0f), Quaternion::Euler(20.0f, 30.0f, 40.0f),
                     Vector3(2.0f, 1e-40f, 1.0f)),
      rankDeficient,
  };
  // The scale of 1e-40 would need a reciprocal of 1e40, beyond the float maximum of about 3.4e38,
  // so it counts as a failure like the truly singular cases.
  for (const Matrix4x4& m : cases) {
    // Starts as the identity so that the zero check below proves a failed TryInverse overwrites
    // its output.
    Matrix4x4 out = Matrix4x4::identity();
    EXPECT_FALSE(m.TryInverse(out)) << m.ToString();
    EXPECT_TRUE(Near(out, Matrix4x4::zero(), 0.0f));
    EXPECT_TRUE(Near(m.inverse(), Matrix4x4::zero(), 0.0f));
  }
  // Small but honest scales still invert.
  Matrix4x4 tiny;
  // The determinant here is only 1e-12, so a fixed cut-off on its size would wrongly reject this
  // matrix.
  EXPECT_TRUE(
      Matrix4x4::TRS(Vector3(1000.0f, 0.0f, 0.0f), Quaternion::identity(), Vector3::one() * 1e-4f)
          .TryInverse(tiny));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipCube) {
  const float fov = 60.0f, aspect = 2.0f, zNear = 0.5f, zFar = 100.0f;
  const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
  // Half the height of the view at depth 1: tan(30 degrees) is about 0.577. It grows with depth,
  // so the top edge at zFar = 100 is at y = 57.7, and the width follows by multiplying with the
  // aspect.
  const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  struct Case {
    Vector3 view, ndc;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, zNear}, {0.0f, 0.0f, -1.0f}},
      {{0.0f, 0.0f, zFar}, {0.0f, 0.0f, 1.0f}},
      {{0.0f, halfHeight * zFar, zFar}, {0.0f, 1.0f, 1.0f}},
      {{-aspect * halfHeight * zNear, 0.0f, zNear}, {-1.0f, 0.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.ToString());
    EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-4f));
  }
  // Clip w is the view depth, positive in front of the camera.
  EXPECT_NEAR((p * Vector4(0.0f, 0.0f, 7.0f, 1.0f)).w, 7.0f, 1e-6f);
  // A point in the camera plane has w = 0: no division, no inf.
  EXPECT_TRUE(AllFinite(p.MultiplyPoint(Vector3(1.0f, 1.0f, 0.0f))));
  // An aspect of zero, or equal near and far planes, would divide by zero; both give the zero
  // matrix.
  EXPECT_TRUE(Near(Matrix4x4::Perspective(60.0f, 0.0f, 0.1f, 10.0f), Matrix4x4::zero(), 0.0f));
  EXPECT_TRUE(Near(Matrix4x4::Perspective(60.0f, 1.0f, 5.0f, 5.0f), Matrix4x4::zero(), 0.0f));
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipCube) {
  // The arguments are left, right, bottom, top, near and far. The box centre is therefore (-1, 1,
  // 6), which the third check expects at the origin.
  const Matrix4x4 o = Matrix4x4::Ortho(-4.0f, 2.0f, -1.0f, 3.0f, 1.0f, 11.0f);
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4.0f, -1.0f, 1.0f)), Vector3(-1.0f, -1.0f, -1.0f)));
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2.0f, 3.0f, 11.0f)), Vector3(1.0f, 1.0f, 1.0f)));
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-1.0f, 1.0f, 6.0f)), Vector3(0.0f, 0.0f, 0.0f)));
  // Left equals right, so the box has no width to scale by and the result is the zero matrix.
  EXPECT_TRUE(Near(Matrix4x4::Ortho(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), Matrix4x4::zero(), 0.0f));
}

// The matrix places the camera in the world: its origin maps to the eye and its +z axis to the
// viewing direction, here +x. The view matrix is the inverse, which puts the target 3 units ahead,
// the distance between the two points.
TEST(Matrix4x4, LookAtIsCameraToWorld) {
  const Vector3 from(1.0f, 2.0f, 3.0f);
  const Vector3 to(4.0f, 2.0f, 3.0f);
  const Matrix4x4 camera = Matrix4x4::LookAt(from, to, Vector3::up());
  EXPECT_TRUE(Near(camera.MultiplyPoint(Vector3::zero()), from));
  EXPECT_TRUE(Near(camera.MultiplyVector(Vector3::forward()), Vector3::right()));
  EXPECT_TRUE(Near(camera.MultiplyVector(Vector3::up()), Vector3::up()));
  // The target lies straight ahead in view space.
  EXPECT_TRUE(Near(camera.inverse().MultiplyPoint(to), Vector3(0.0f, 0.0f, 3.0f), 1e-5f));
}

TEST(Matrix4x4, DecomposesTrsIntoScaleAndRotation) {
  for (const TrsCase& c : kTrsCases) {
    SCOPED_TRACE(c.euler.ToString());
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    EXPECT_TRUE(Near(m.lossyScale(), c.scale, 1e-4f));
    EXPECT_TRUE(SameRotation(m.rotation(), q, 1e-2f));
    // Scale and rotation must also fit together: a mirrored axis can be traded for a different
    // rotation, so the parts are only right if they rebuild the same matrix.
    EXPECT_TRUE(Near(Matrix4x4::TRS(c.position, m.rotation(), m.lossyScale()), m, 1e-3f));
  }
}

}  // namespace
}  // namespace engine

/*
 * Support for the math tests: printing and approximate comparison of the engine's value types. The
 * PrintTo overloads sit in the same namespace as those types, so GoogleTest finds them by
 * argument-dependent lookup when an assertion fails. Near and SameRotation return an
 * AssertionResult for use inside EXPECT_TRUE or EXPECT_FALSE, which lets a failure show both
 * operands instead of just "false".
 */
#pragma once
// Readable failure output and tolerance checks for the math tests.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/math.h"

namespace engine {

inline void PrintTo(Vector2 v, std::ostream* os) { *os << v.ToString(6); }
inline void PrintTo(Vector3 v, std::ostream* os) { *os << v.ToString(6); }
inline void PrintTo(Vector4 v, std::ostream* os) { *os << v.ToString(6); }
inline void PrintTo(Quaternion q, std::ostream* os) { *os << q.ToString(6); }
inline void PrintTo(Color c, std::ostream* os) { *os << c.ToString(6); }
// int{} makes the channels print as numbers; a byte-sized channel streamed directly would come out
// as a character.
inline void PrintTo(Color32 c, std::ostream* os) {
  *os << "Color32(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) { *os << "\n" << m.ToString(6); }

inline bool AllFinite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool AllFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-5f) {
  // The largest single-component difference counts, not the distance: (0, 0, 0) against (1, 2, 2)
  // is off by 2, not 3.
  const float d = Mathf::Max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << a.ToString(6) << " vs " << b.ToString(6) << " (off by " << d << ")";
}

inline ::testing::AssertionResult Near(Vector2 a, Vector2 b, float tolerance = 1e-5f) {
  // Both z components become 0, so only x and y can differ.
  return Near(Vector3(a), Vector3(b), tolerance);
}

/// Same rotation (q and -q agree) within a tolerance in degrees.
inline ::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
  const float angle = Quaternion::Angle(a, b);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << a.ToString(6) << " vs " << b.ToString(6) << " differ by " << angle << " degrees";
}

inline ::testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b,
                                       float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) {
    // Written as a negated <= so that a NaN difference fails too; a plain > would let it pass.
    if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "element " << i << ":\n"
                                           << a.ToString(6) << "\nvs\n"
                                           << b.ToString(6);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine

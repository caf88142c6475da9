#pragma once
// Scalar math for gameplay code: float helpers, angle wrapping and safe float-to-int.

#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  /// The smallest positive float (a denormal), not the float rounding epsilon.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;

  static float Abs(float f) { return std::fabs(f); }
  /// Saturates: Abs(INT32_MIN) is INT32_MAX instead of overflowing.
  static constexpr int Abs(int v) {
    if (v == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
    return v < 0 ? -v : v;
  }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  /// An empty list gives 0.
  static float Min(std::initializer_list<float> values);
  static int Min(std::initializer_list<int> values);
  static float Max(std::initializer_list<float> values);
  static int Max(std::initializer_list<int> values);

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  /// Asin and Acos clamp to [-1, 1] first, so a dot product that rounded to 1.0000001
  /// does not turn into NaN.
  static float Asin(float f) { return std::asin(Clamp(f, -1.0f, 1.0f)); }
  static float Acos(float f) { return std::acos(Clamp(f, -1.0f, 1.0f)); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float f) { return std::exp(f); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }

  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  /// Exact at both ends (t = 1 gives b even when a and b differ wildly in size).
  static float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }
  static float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }
  /// Where value lies between a and b, clamped to [0, 1]; a == b gives 0.
  static float InverseLerp(float a, float b, float value);
  /// Steps current towards target by at most maxDelta without overshooting; a negative
  /// maxDelta moves away.
  static float MoveTowards(float current, float target, float maxDelta);

  /// Shortest signed difference target - current in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);
  /// Lerps the short way round; the result is not wrapped into [0, 360).
  static float LerpAngle(float a, float b, float t);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  /// Wraps t into [0, length); negative t wraps too. length <= 0 gives 0.
  static float Repeat(float t, float length);
  /// Bounces t between 0 and length; symmetric for negative t.
  static float PingPong(float t, float length);

  /// Relative comparison with an absolute floor for values near zero.
  static bool Approximately(float a, float b);
  /// 0 (and -0, NaN) count as positive: only negative values give -1.
  static constexpr float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }
  /// Hermite ease between from and to; t is clamped.
  static float SmoothStep(float from, float to, float t);

  /// Critically damped spring towards target. The frame time is passed in because math
  /// has no clock; maxSpeed is Infinity for no limit. deltaTime <= 0 changes nothing.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);

  /// Rounds halves to even whatever the current floating-point rounding mode is, so
  /// replays do not depend on the FPU state.
  static float Round(float f);
  // The *ToInt conversions saturate to the int range and map NaN to 0: a plain cast of
  // an out-of-range float is undefined behaviour.
  static int RoundToInt(float f);
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  /// Truncates toward zero.
  static int TruncToInt(float f);

  /// 32-bit money arithmetic: clamps to the int range instead of wrapping.
  static int SaturatingAdd(int a, int b);
  static int SaturatingSub(int a, int b);

  /// Values below 1 give 1; ties (3 * 2^k) go up; values beyond 2^30 give 2^30.
  static int ClosestPowerOfTwo(int value);
  static bool IsPowerOfTwo(int value);
  /// Smallest power of two >= value; values below 1 give 1, beyond 2^30 give 2^30.
  static int NextPowerOfTwo(int value);
};

}  // namespace engine

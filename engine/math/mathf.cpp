/*
 * Implements the scalar helpers that need more than an inline expression. The angle functions
 * build on Repeat: DeltaAngle wraps a difference to the short way round, and the angle versions of
 * lerp, move and damp add it to the current angle. Integer conversions and saturating arithmetic
 * end in the SaturateToInt overloads, which clamp before casting. Nothing is kept between calls;
 * SmoothDamp's velocity lives with the caller, who must pass the same variable back each step.
 */
#include "engine/math/mathf.h"

#include <cstdint>

namespace engine {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// f must already be integral (or out of range); anything outside [-2^31, 2^31) saturates.
int SaturateToInt(float f) {
  if (std::isnan(f)) return 0;
  // Compared with 2^31 because INT_MAX has no exact float form; the largest float below 2^31 still
  // fits an int.
  if (f >= 2147483648.0f) return kIntMax;
  if (f <= -2147483648.0f) return kIntMin;
  return static_cast<int>(f);
}

int SaturateToInt(int64_t v) {
  if (v > kIntMax) return kIntMax;
  if (v < kIntMin) return kIntMin;
  return static_cast<int>(v);
}

}  // namespace

float Mathf::Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float result = *values.begin();
  for (float v : values) result = Min(result, v);
  return result;
}

int Mathf::Min(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int result = *values.begin();
  for (int v : values) result = Min(result, v);
  return result;
}

float Mathf::Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float result = *values.begin();
  for (float v : values) result = Max(result, v);
  return result;
}

int Mathf::Max(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int result = *values.begin();
  for (int v : values) result = Max(result, v);
  return result;
}

float Mathf::InverseLerp(float a, float b, float value) {
  // Avoids 0 / 0. A reversed range works too: from 10 to 0, value 2.5 gives -7.5 / -10 = 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // fmod is exact, unlike t - floor(t / length) * length.
  float r = std::fmod(t, length);
  // fmod keeps the sign of t, so -30 with length 360 leaves -30 and becomes 330 here.
  if (r < 0.0f) r += length;
  // A tiny negative r can round up to length itself; also turns -0 into 0.
  if (r >= length || r == 0.0f) r = 0.0f;
  return r;
}

float Mathf::PingPong(float t, float length) {
  // One full bounce spans twice the length: t = 4 with length 3 gives r = 4 and 3 - |4 - 3| = 2.
  const float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Going from 10 to 350 wraps to 340, which becomes -20, the shorter way.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Returns target as given, not its unwrapped equivalent: 350 to 10 with maxDelta 30 gives 10,
  // while maxDelta 5 gives 355. A negative maxDelta never passes this test, so it still moves
  // away.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
  // The comparison is strict, so without the Epsilon floor 0 would not match 0. Near 1000 the
  // tolerance is about 0.001.
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return std::lerp(from, to, t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  // Critically damped spring with a polynomial fit of exp(-omega * dt): stable for any
  // step size and no transcendental call per frame.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // For smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and decay about 0.670, very close
  // to exp(-0.4).
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float originalTarget = target;
  const float maxChange = Max(0.0f, maxSpeed) * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  // Limits speed by pulling the working target to within maxChange of current; an infinite
  // maxSpeed leaves it where it was.
  target = current - change;

  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;

  // Never overshoot the real target: a damped spring should arrive, not oscillate.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    // Clearing the velocity keeps the next step from carrying on past the target.
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Re-expresses target as the nearest equivalent angle, so 350 to 10 damps towards 370 and the
  // result may leave [0, 360).
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// Exact halves are halved, rounded and doubled, which lands on an even number: 2.5 gives 2 *
// round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
float Mathf::Round(float f) {
  if (!std::isfinite(f)) return f;
  // std::round is mode-independent (halves away from zero); fix up the exact halves.
  if (std::fabs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
  return std::round(f);
}

int Mathf::RoundToInt(float f) { return SaturateToInt(Round(f)); }
int Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
int Mathf::TruncToInt(float f) { return SaturateToInt(std::trunc(f)); }

int Mathf::SaturatingAdd(int a, int b) {
  // The 64-bit sum of two ints cannot overflow, so the clamp sees the true result.
  return SaturateToInt(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

int Mathf::SaturatingSub(int a, int b) {
  return SaturateToInt(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

// value & (value - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 leaves 4.
bool Mathf::IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  // Must precede the loop, where shifting past 2^30 would overflow int.
  if (value > (1 << 30)) return 1 << 30;
  int p = 1;
  while (p < value) p <<= 1;
  return p;
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 1) return 1;
  if (value >= (1 << 30)) return 1 << 30;
  int lower = 1;
  while (lower <= value / 2) lower <<= 1;
  const int upper = lower << 1;
  // lower is now the largest power not above value. For 5 the gaps are 1 and 3, giving 4; for 6
  // both are 2, and the strict test picks 8.
  return (value - lower < upper - value) ? lower : upper;
}

}  // namespace engine

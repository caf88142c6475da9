/*
 * Produces repeatable random numbers from a 128-bit state and shapes them into integers, floats,
 * points and colours. Seed fills the state, NextU32 advances it, and both Range overloads and
 * Value draw through NextU32. The Random helpers share the current engine's generator, so changing
 * how many draws a helper makes, or their order, changes the results that follow for the same
 * seed.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// k must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

RandomGenerator& Current() { return Engine::Current().random(); }

}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t state = seed;
  const uint64_t a = SplitMix(state);
  const uint64_t b = SplitMix(state);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

// xoshiro128**: small, fast, and the same sequence on every platform.
uint32_t RandomGenerator::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because the span can overflow an int: INT_MIN to INT_MAX is 4294967295.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // Draws from the incomplete last group are thrown away. For a span of 3, 2^32 leaves remainder
  // 1, so limit is 4294967295 and just that one draw is repeated.
  uint64_t draw = NextU32();
  while (draw >= limit) draw = NextU32();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float RandomGenerator::Value() {
  // 24 bits over 2^24 - 1 steps so that both 0 and 1 come out.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float RandomGenerator::Range(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return std::isfinite(min) ? min : 0.0f;
  const float t = Value();
  // Returned directly because min + span * 1 may round to something other than max.
  if (t >= 1.0f) return max;
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  const float span = max - min;
  // Rounding may step just past a bound; lo and hi are sorted because clamp needs them in order
  // even when min > max.
  if (std::isfinite(span)) return std::clamp(min + span * t, lo, hi);
  // Bounds more than the largest float apart: the span only fits in a double.
  const double wide = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  return static_cast<float>(std::clamp(wide, static_cast<double>(lo), static_cast<double>(hi)));
}

// Going through uint32_t avoids sign extension: -1 seeds with 4294967295.
void Random::InitState(int seed) { Current().Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }
int Random::Range(int min, int max) { return Current().Range(min, max); }
float Random::Range(float min, float max) { return Current().Range(min, max); }
float Random::value() { return Current().Value(); }

Vector3 Random::onUnitSphere() {
  // Uniform on the sphere: uniform height and uniform longitude.
  RandomGenerator& random = Current();
  const float z = random.Range(-1.0f, 1.0f);
  const float angle = random.Range(0.0f, 2.0f * Mathf::PI);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3 Random::insideUnitSphere() {
  // Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw of
  // 0.125 gives radius 0.5.
  const float radius = std::cbrt(Current().Value());
  return onUnitSphere() * radius;
}

Vector2 Random::insideUnitCircle() {
  RandomGenerator& random = Current();
  // Area grows with the square of the radius, so a draw of 0.25 gives radius 0.5.
  const float radius = std::sqrt(random.Value());
  const float angle = random.Range(0.0f, 2.0f * Mathf::PI);
  return Vector2(radius * std::cos(angle), radius * std::sin(angle));
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                       float valueMin, float valueMax) {
  RandomGenerator& random = Current();
  // Separate statements fix the draw order as hue, saturation, value; argument evaluation order
  // would not.
  const float h = Mathf::Lerp(hueMin, hueMax, random.Value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, random.Value());
  const float v = Mathf::Lerp(valueMin, valueMax, random.Value());
  Color color = Color::HSVToRGB(h, s, v, true);
  color.a = 1.0f;
  return color;
}

}  // namespace engine

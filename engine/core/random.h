#pragma once
// The engine's seedable random generator (one per engine instance).

#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

/// Per-instance generator state; the static helpers draw from the current instance so
/// that a seeded test replays exactly.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0x5eedULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Integer in [min, max); max <= min gives min.
  int Range(int min, int max);
  /// Float between min and max (in either order), both ends reachable, however far apart.
  float Range(float min, float max);
  /// Float in [0, 1], both ends reachable.
  float Value();

 private:
  uint32_t s_[4] = {};
};

/// Game-facing random helpers on the current engine instance.
struct Random {
  static void InitState(int seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Vector2 insideUnitCircle();
  /// A random colour from hue, saturation and value ranges (each in [0, 1]).
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f);
};

}  // namespace engine

#pragma once
// Small arithmetic helpers shared across the game.

#include <chrono>
#include <cstdint>

namespace game {

/// A duration in 100-nanosecond ticks, as the rental countdowns keep them.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

struct ExtensionMethods {
  /// Maps `value` linearly from [from1, to1] onto [from2, to2], without clamping. An
  /// empty source range (from1 == to1) maps everything to from2 instead of dividing by 0.
  static float Remap(float value, float from1, float to1, float from2, float to2);
  /// The hours, minutes and seconds of `t` (days and the fraction of a second dropped).
  static TimeSpan RemoveMilliSeconds(TimeSpan t);
};

}  // namespace game

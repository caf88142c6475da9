#pragma once
// The room's shared millisecond stamp: 32 bits that wrap about every 49.7 days, so
// stamps are only ever compared through wrap-safe differences.

#include <cstdint>

namespace engine {

struct ServerTime {
  /// Milliseconds from `earlier` to `later`, correct across the wrap for spans under
  /// 2^31 ms (negative when `later` is in fact earlier).
  static constexpr int32_t Diff(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }
  /// The same for stamps kept in 32-bit signed properties ("MatchStartTime").
  static constexpr int32_t Diff(int32_t later, int32_t earlier) {
    return Diff(static_cast<uint32_t>(later), static_cast<uint32_t>(earlier));
  }
  /// `stamp` moved by `ms` with wrapping.
  static constexpr int32_t Add(int32_t stamp, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(stamp) + static_cast<uint32_t>(ms));
  }
  static constexpr bool IsAfter(uint32_t a, uint32_t b) { return Diff(a, b) > 0; }
};

}  // namespace engine

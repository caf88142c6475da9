#pragma once
// Calendar time in UTC, for what has to outlast a launch (a rental's expiry). The game
// clock of an engine instance starts anew every launch; this one does not. Tests put a
// fake in its place, so nothing waits on the real date.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class WallClock {
 public:
  /// Seconds since 1970-01-01 00:00:00 UTC.
  using Source = std::function<int64_t()>;

  /// Now, from the fake when one is set, else from the system.
  static int64_t NowUtc();
  /// Replaces the system's time; an empty source restores it.
  static void SetSource(Source source);
  /// "YYYY-MM-DDTHH:MM:SSZ": one fixed text that no time zone or locale changes.
  static std::string FormatUtc(int64_t seconds);
  /// The seconds of a text FormatUtc wrote; nothing for any other text.
  static std::optional<int64_t> ParseUtc(std::string_view text);
};

}  // namespace engine

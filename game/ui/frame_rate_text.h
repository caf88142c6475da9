#pragma once
// The frame counter's reading, shared by the city's and the match's displays.

#include <cstdint>
#include <string>

namespace game {

class FrameRateText {
 public:
  /// Frames per second over `elapsedSeconds` of real time, four significant digits;
  /// empty when no time passed.
  static std::string Of(int32_t frames, float elapsedSeconds);
};

}  // namespace game

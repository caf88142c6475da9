#pragma once
// A strict reader of WAV files (RIFF, PCM 8/16/24/32-bit or 32-bit float): every chunk
// size is checked against the bytes there are, and sizes are bounded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decoded samples, interleaved, in -1..1.
struct WavData {
  int channels = 0;
  int frequency = 0;
  std::vector<float> samples;
};

class WavReader {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxFrequency = 384000;
  static constexpr size_t kMaxSamples = size_t{1} << 26;

  /// False with a reason for anything but a whole, supported WAV file.
  static bool Read(std::span<const uint8_t> bytes, WavData& out, std::string& error);
};

}  // namespace engine

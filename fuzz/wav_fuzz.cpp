// Sound files come from the game's data and may be damaged. Besides not crashing, an
// accepted file must give whole frames of finite samples in a supported format.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/wav_reader.h"

namespace {
void Require(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::WavData wav;
  std::string error;
  if (!engine::WavReader::Read(std::span<const uint8_t>(data, size), wav, error)) {
    Require(!error.empty());
    return 0;
  }
  Require(wav.channels >= 1 && wav.channels <= engine::WavReader::kMaxChannels);
  Require(wav.frequency >= 1 && wav.frequency <= engine::WavReader::kMaxFrequency);
  Require(wav.samples.size() % static_cast<size_t>(wav.channels) == 0);
  Require(wav.samples.size() <= size);  // never more samples than bytes
  for (float s : wav.samples) Require(std::isfinite(s));
  return 0;
}

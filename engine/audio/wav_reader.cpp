/*
 * Read walks the chunk list once, remembering where the format and sample data lie, and validates
 * the format only afterwards, so the two may come in either order. Once the limits hold, Sample
 * converts each value to float. Nothing is decoded before all checks pass, so a failure leaves the
 * output empty and a reason in `error`.
 */
#include "engine/audio/wav_reader.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Built byte by byte, so neither the pointer's alignment nor the host's byte order matters.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float Sample(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f = 0.0f;
    const uint32_t raw = U32(p);
    std::memcpy(&f, &raw, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      int32_t v = static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16));
      // Extends the sign from bit 23: 0xFFFFFF becomes -1.
      if ((v & 0x800000) != 0) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

bool WavReader::Read(std::span<const uint8_t> bytes, WavData& out, std::string& error) {
  out = {};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const uint32_t size = U32(chunk + 4);
    // The loop condition guarantees 8 bytes here, so the subtraction cannot wrap around.
    if (size > bytes.size() - at - 8) {
      error = "chunk runs past the end of the file";
      return false;
    }
    // The first chunk of each kind wins; later duplicates are skipped.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && fmt == nullptr) {
      fmt = chunk + 8;
      fmtSize = size;
    } else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
      data = chunk + 8;
      dataSize = size;
    }
    // A 5-byte chunk advances by 14: header, body and one pad byte.
    at += 8 + size + (size & 1u);  // chunks are padded to even sizes
  }
  if (fmt == nullptr || fmtSize < 16) {
    error = "missing or short fmt chunk";
    return false;
  }
  if (data == nullptr) {
    error = "missing data chunk";
    return false;
  }
  uint16_t format = U16(fmt);
  const int channels = U16(fmt + 2);
  const uint32_t rate = U32(fmt + 4);
  const int bits = U16(fmt + 14);
  // The size test keeps the two bytes at offset 24 inside the chunk.
  if (format == 0xfffe && fmtSize >= 26) format = U16(fmt + 24);  // extensible: the sub-format
  const bool isFloat = format == 3;
  if (format != 1 && !isFloat) {
    error = "unsupported sample format";
    return false;
  }
  if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    error = "unsupported sample size";
    return false;
  }
  if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > static_cast<uint32_t>(kMaxFrequency)) {
    error = "channel count or sample rate out of range";
    return false;
  }
  const size_t frameBytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(channels);
  // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames. The checks above
  // rule out a zero divisor.
  const size_t frames = dataSize / frameBytes;
  // Checked before the resize, so an oversized file cannot trigger a huge allocation.
  if (frames * static_cast<size_t>(channels) > kMaxSamples) {
    error = "too many samples";
    return false;
  }
  out.channels = channels;
  out.frequency = static_cast<int>(rate);
  out.samples.resize(frames * static_cast<size_t>(channels));
  const size_t step = static_cast<size_t>(bits / 8);
  for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = Sample(data + i * step, bits, isFloat);
  return true;
}

}  // namespace engine

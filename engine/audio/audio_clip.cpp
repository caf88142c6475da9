/*
 * Creates clips and reads or writes their samples through one frame-and-channel addressing scheme.
 * The factories validate their input, log and return null on failure, and pick one of three kinds:
 * a full buffer, a sine computed on demand, or a ring holding just the latest frames. GetData goes
 * through SampleAt, which wraps the frame and branches on the kind. For rings, AppendRing advances
 * a running frame count, and RingIndex uses that count to tell whether a clip position is still
 * held and in which slot.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxFrequency = 384000;
constexpr int kMaxChannels = 8;

bool ValidFormat(int lengthSamples, int channels, int frequency) {
  return lengthSamples >= 1 && channels >= 1 && channels <= kMaxChannels && frequency >= 1 &&
         frequency <= kMaxFrequency;
}

// Remainder that is never negative for a positive m, unlike %: Mod(-1, 5) is 4. This lets negative
// frames wrap to the end of the clip.
int64_t Mod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

AudioClip::AudioClip(std::string clipName, Kind kind, int lengthSamples, int channels, int frequency)
    : name(std::move(clipName)), kind_(kind), samples_(lengthSamples), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  // Widening to 64 bits before multiplying keeps a large length times channels from overflowing
  // int ahead of the limit check.
  if (!ValidFormat(lengthSamples, channels, frequency) || int64_t{lengthSamples} * channels > kMaxBufferSamples) {
    Log::Error("AudioClip.Create '" + name + "': length, channels or frequency out of range");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), Kind::Buffer, lengthSamples, channels, frequency));
  clip->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Generate(std::string name, float seconds, float toneHz, int frequency,
                                               int channels, float amplitude) {
  // Half a second at 44100 Hz gives 22050 frames. A NaN or infinite length becomes 0 frames, which
  // the next test refuses.
  const double frames = std::isfinite(seconds) ? std::round(static_cast<double>(seconds) * frequency) : 0.0;
  // The upper bound is the largest int, so the cast below stays in range. ValidFormat gets a
  // length of 1 because the frame count is already tested here.
  if (!(frames >= 1.0) || frames > 2147483647.0 || !ValidFormat(1, channels, frequency)) {
    Log::Error("AudioClip.Generate '" + name + "': length, channels or frequency out of range");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(
      new AudioClip(std::move(name), Kind::Generated, static_cast<int>(frames), channels, frequency));
  // A tone that is not finite turns into 0, which SampleAt treats as silence.
  clip->toneHz_ = std::isfinite(toneHz) ? toneHz : 0.0f;
  clip->amplitude_ = std::isfinite(amplitude) ? amplitude : 0.0f;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
  WavData wav;
  std::string error;
  if (!WavReader::Read(bytes, wav, error)) {
    Log::Error("AudioClip '" + name + "': " + error);
    return nullptr;
  }
  // Samples are interleaved, so one frame takes one value per channel.
  const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
  if (frames < 1) {
    Log::Error("AudioClip '" + name + "': no samples");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(
      new AudioClip(std::move(name), Kind::Buffer, static_cast<int>(frames), wav.channels, wav.frequency));
  clip->data_ = std::move(wav.samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, float fallbackSeconds) {
  const std::string stem = std::filesystem::path(path).stem().string();
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so such a path
  // also ends in the generated clip.
  if (std::filesystem::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (AudioClipPtr clip = FromWav(stem, bytes)) return clip;
  }
  return Generate(stem, fallbackSeconds);
}

std::shared_ptr<AudioClip> AudioClip::CreateRing(std::string name, int lengthSamples, int channels, int frequency,
                                                 int ringFrames) {
  // The buffer limit applies to the ring and not to the clip length, so a very long clip can be
  // backed by a small ring.
  if (!ValidFormat(lengthSamples, channels, frequency) || ringFrames < 1 ||
      int64_t{ringFrames} * channels > kMaxBufferSamples) {
    Log::Error("AudioClip '" + name + "': ring length, channels or frequency out of range");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), Kind::Ring, lengthSamples, channels, frequency));
  // Capping the ring at the clip length means that no two held frames share a clip position.
  clip->ringFrames_ = std::min<int64_t>(ringFrames, lengthSamples);
  clip->data_.assign(static_cast<size_t>(clip->ringFrames_) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

float AudioClip::length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }

int64_t AudioClip::bufferedFrames() const { return static_cast<int64_t>(data_.size()) / channels_; }

// Example with 10 samples, a ring of 4 and 12 frames written: last is 11, so position 0 maps to
// absolute frame 10, which is 2 back and sits in slot 2. Position 5 maps to absolute frame 5,
// which is 7 back and already overwritten, so the result is false and slot is left alone.
bool AudioClip::RingIndex(int64_t frame, int64_t& slot) const {
  // The latest absolute frame written at this position of the clip, if still in the ring.
  const int64_t last = written_ - 1;
  if (last < 0) return false;
  const int64_t absolute = last - Mod(last - frame, samples_);
  if (absolute < 0 || written_ - absolute > ringFrames_) return false;
  slot = Mod(absolute, ringFrames_);
  return true;
}

float AudioClip::SampleAt(int64_t frame, int channel) const {
  if (channel < 0 || channel >= channels_) return 0.0f;
  const int64_t f = Mod(frame, samples_);
  switch (kind_) {
    case Kind::Buffer: return data_[static_cast<size_t>(f * channels_ + channel)];
    case Kind::Generated:
      if (toneHz_ == 0.0f) return 0.0f;
      // The phase comes from the wrapped frame, so the sine starts again from zero at each pass
      // through the clip.
      return amplitude_ * static_cast<float>(std::sin(kTwoPi * toneHz_ * static_cast<double>(f) / frequency_));
    case Kind::Ring: {
      int64_t slot = 0;
      return RingIndex(f, slot) ? data_[static_cast<size_t>(slot * channels_ + channel)] : 0.0f;
    }
  }
  return 0.0f;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples >= samples_) {
    Log::Error("AudioClip.GetData '" + name + "': offset " + std::to_string(offsetSamples) + " out of range");
    return false;
  }
  for (size_t i = 0; i < data.size(); ++i) {
    // In a stereo clip with offset 100, element 5 is frame 102, channel 1.
    const int64_t frame = offsetSamples + static_cast<int64_t>(i) / channels_;
    data[i] = SampleAt(frame, static_cast<int>(static_cast<int64_t>(i) % channels_));
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (kind_ == Kind::Generated || offsetSamples < 0 || offsetSamples >= samples_) {
    Log::Error("AudioClip.SetData '" + name + "': no buffer or offset out of range");
    return false;
  }
  for (size_t i = 0; i < data.size(); ++i) {
    const int64_t frame = Mod(offsetSamples + static_cast<int64_t>(i) / channels_, samples_);
    const int64_t channel = static_cast<int64_t>(i) % channels_;
    int64_t slot = frame;
    // Ring positions no longer held, or not yet written, are skipped, and the call still returns
    // true. Writing here does not advance the ring; only AppendRing does.
    if (kind_ == Kind::Ring && !RingIndex(frame, slot)) continue;
    data_[static_cast<size_t>(slot * channels_ + channel)] = data[i];
  }
  return true;
}

void AudioClip::AppendRing(std::span<const float> frames) {
  if (kind_ != Kind::Ring) return;
  // The division drops an incomplete trailing frame.
  const size_t count = frames.size() / static_cast<size_t>(channels_);
  for (size_t i = 0; i < count; ++i) {
    const int64_t slot = Mod(written_, ringFrames_);
    for (int c = 0; c < channels_; ++c) {
      data_[static_cast<size_t>(slot * channels_ + c)] = frames[i * static_cast<size_t>(channels_) + static_cast<size_t>(c)];
    }
    // The count is never wrapped, since RingIndex needs absolute frame numbers to judge age. It
    // moves on after all channels of the frame are stored.
    ++written_;
  }
}

}  // namespace engine

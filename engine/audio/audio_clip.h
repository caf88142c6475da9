#pragma once
// Sound data: a name, a length in sample frames, channels and frequency. Samples come
// from a WAV file, from a buffer the game fills, from a generator (silence or a tone,
// for clips whose file does not exist), or from a bounded ring (the microphone).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// More samples than this in one buffer are refused.
  static constexpr int64_t kMaxBufferSamples = int64_t{1} << 26;

  /// A silent clip with a buffer to fill (SetData). Bad sizes log and give null.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  /// A generated clip of that length: a sine of `toneHz` (0: silence). Holds no buffer.
  static std::shared_ptr<AudioClip> Generate(std::string name, float seconds, float toneHz = 0.0f,
                                             int frequency = 44100, int channels = 1, float amplitude = 0.5f);
  /// The WAV file at `path` when it exists and reads; otherwise a generated silent clip
  /// of `fallbackSeconds` named after the file (a damaged file is logged).
  static std::shared_ptr<AudioClip> Load(const std::string& path, float fallbackSeconds = 1.0f);
  /// A clip from WAV bytes; null (logged) when they do not read.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
  /// A clip `lengthSamples` long whose data lives in a ring of at most `ringFrames`
  /// frames: only the latest samples written can be read back.
  static std::shared_ptr<AudioClip> CreateRing(std::string name, int lengthSamples, int channels, int frequency,
                                               int ringFrames);

  std::string name;
  /// Sample frames (one sample per channel each).
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  /// Seconds.
  float length() const;
  /// Frames held in memory (0 for generated clips).
  int64_t bufferedFrames() const;

  /// Fills `data` (interleaved) from frame `offsetSamples`, wrapping at the end. False
  /// (logged) for an offset outside the clip.
  bool GetData(std::span<float> data, int offsetSamples) const;
  /// Writes interleaved samples from frame `offsetSamples`, wrapping; false for clips
  /// without a buffer or a bad offset.
  bool SetData(std::span<const float> data, int offsetSamples);
  /// The sample of one channel at a frame (wrapping), for mixing.
  float SampleAt(int64_t frame, int channel) const;

  /// Ring clips: appends frames as the next ones recorded (interleaved).
  void AppendRing(std::span<const float> frames);
  /// Ring clips: frames written so far.
  int64_t ringWritten() const { return written_; }

 private:
  enum class Kind { Buffer, Generated, Ring };
  AudioClip(std::string clipName, Kind kind, int lengthSamples, int channels, int frequency);
  bool RingIndex(int64_t frame, int64_t& slot) const;

  Kind kind_;
  int samples_;
  int channels_;
  int frequency_;
  std::vector<float> data_;
  float toneHz_ = 0.0f;
  float amplitude_ = 0.0f;
  int64_t ringFrames_ = 0;
  int64_t written_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine

#pragma once
// Sound out through SDL2: each frame the sources' mix for that frame's length is queued
// on the device, on the main thread (the mixer is not shared with SDL's thread).

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSystem;

class AudioOutput {
 public:
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// The default output device, stereo float; null with the reason in `error`.
  static std::unique_ptr<AudioOutput> Open(std::string* error);

  /// Queues `seconds` of the mix; skipped while more than a fraction of a second is waiting.
  void Feed(AudioSystem& audio, double seconds);
  int sampleRate() const { return rate_; }

 private:
  AudioOutput() = default;

  unsigned device_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  double carry_ = 0.0;
  std::vector<float> buffer_;
};

}  // namespace engine

/*
 * Opens an SDL audio device and pushes sound to it from the caller's thread, with no callback.
 * Feed turns a frame's length into a whole number of sample frames, has the audio system render
 * them and queues the result.
 */
#include "engine/frontend/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine {

namespace {

// Enough queued sound to ride out a slow frame, little enough to stay in sync.
constexpr double kMaxQueuedSeconds = 0.15;

}  // namespace

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error != nullptr) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  // Made only after the subsystem is up, so the destructor's quit matches that init even when the
  // device fails to open.
  std::unique_ptr<AudioOutput> self(new AudioOutput());
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  self->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (self->device_ == 0) {
    if (error != nullptr) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  self->rate_ = have.freq > 0 ? have.freq : want.freq;
  self->channels_ = have.channels > 0 ? have.channels : 2;
  SDL_PauseAudioDevice(self->device_, 0);
  return self;
}

void AudioOutput::Feed(AudioSystem& audio, double seconds) {
  if (device_ == 0 || !std::isfinite(seconds) || seconds <= 0.0) return;
  const double frames = seconds * rate_ + carry_;
  const auto count = static_cast<size_t>(std::min(frames, static_cast<double>(rate_)));
  // The fraction is kept for the next call: 801.6 frames queue 801 and carry 0.6. After a stall
  // longer than a second the excess is dropped, since the carry stops at 1.
  carry_ = std::min(frames - static_cast<double>(count), 1.0);
  const double bytesPerSecond = static_cast<double>(rate_) * channels_ * sizeof(float);
  // At 48000 Hz stereo the limit is 0.15 * 48000 * 2 * 4 = 57600 bytes.
  if (count == 0 || SDL_GetQueuedAudioSize(device_) > kMaxQueuedSeconds * bytesPerSecond) return;
  buffer_.assign(count * static_cast<size_t>(channels_), 0.0f);
  audio.Render(buffer_, channels_, rate_);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace engine

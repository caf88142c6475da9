#pragma once
// The silent audio backend of one engine instance: it keeps the sources and listeners,
// advances playback each frame on real time, and can mix what plays into float PCM for
// a front-end that outputs sound.

#include <span>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class AudioSystem : public EngineModule {
 public:
  explicit AudioSystem(Engine& engine) : engine_(&engine) {}
  static AudioSystem& Current() { return Engine::Current().Module<AudioSystem>(); }

  void Register(AudioSource& source) { sources_.emplace_back(&source); }
  void Register(AudioListener& listener) { listeners_.emplace_back(&listener); }

  float volume = 1.0f;
  bool paused = false;

  /// The first enabled listener, or null.
  AudioListener* listener();
  /// Live sources in creation order.
  std::vector<AudioSource*> sources();

  /// Mixes the voices sounding now into `out` (interleaved, `channels` per frame) at
  /// `sampleRate`, from their current positions. Does not move playback.
  void Render(std::span<float> out, int channels, int sampleRate);

  void OnFrameEnd() override;

 private:
  float Attenuation(const AudioSource& source, const AudioListener* ear) const;

  Engine* engine_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace engine

/*
 * Playback state is one main voice plus a list of one-shots: playing_ covers the main voice alone,
 * while paused_ holds both. Play and PlayOneShot set voices up, Advance moves their positions and
 * drops finished ones, and voices() hands out copies for mixing. Awake registers the source with
 * the audio system, which then drives Advance.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

void AudioSource::Awake() { AudioSystem::Current().Register(*this); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // A disabled source falls silent, as on the platform.
  playing_ = false;
  paused_ = false;
  main_.time = 0.0;
  oneShots_.clear();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  if (!clip) return;
  // The voice takes its own reference to the clip, so assigning `clip` later leaves the sounding
  // voice as it is until the next Play.
  main_ = Voice{clip, 0.0, 1.0f, false};
  playing_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  main_.time = 0.0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Pausing a silent source does nothing. Once set, the flag also holds one-shots added later,
  // since PlayOneShot does not clear it.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("PlayOneShot was called with a null AudioClip.");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  // A non-finite scale becomes 0, so a NaN never gets multiplied into the mix.
  oneShots_.push_back(Voice{std::move(oneShot), 0.0, std::isfinite(volumeScale) ? volumeScale : 0.0f, true});
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
  if (!clip || !std::isfinite(seconds)) return;
  main_.time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip->length()));
}

int AudioSource::timeSamples() const {
  if (!main_.clip) return 0;
  return Mathf::TruncToInt(static_cast<float>(main_.time * main_.clip->frequency()));
}

std::vector<AudioSource::Voice> AudioSource::voices() const {
  std::vector<Voice> out;
  if (paused_) return out;
  if (playing_) out.push_back(main_);
  out.insert(out.end(), oneShots_.begin(), oneShots_.end());
  return out;
}

float AudioSource::effectivePitch() const {
  const float own = std::isfinite(pitch) ? pitch : 1.0f;
  return own * (outputAudioMixer ? outputAudioMixer->pitch() : 1.0f);
}

float AudioSource::effectiveVolume() const {
  if (mute) return 0.0f;
  const float own = std::isfinite(volume) ? Mathf::Clamp01(volume) : 0.0f;
  return own * (outputAudioMixer ? outputAudioMixer->gain() : 1.0f);
}

void AudioSource::Advance(double seconds) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (paused_ || !(seconds > 0.0)) return;
  // Negative pitch plays backwards on the platform; the silent backend only moves on.
  const double step = seconds * std::max(0.0f, effectivePitch());
  if (playing_ && main_.clip) {
    const double length = main_.clip->length();
    main_.time += step;
    if (main_.time >= length) {
      if (loop && length > 0.0) {
        // The overshoot is kept so loops stay in time: a 10 s clip at 9.9 s moved by 0.3 s
        // continues at 0.2 s.
        main_.time = std::fmod(main_.time, length);
      } else {
        playing_ = false;
        main_.time = 0.0;
      }
    }
  }
  // One-shots share the main voice's step, so a pitch change affects those already sounding;
  // `loop` does not apply to them.
  for (Voice& v : oneShots_) v.time += step;
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [](const Voice& v) { return v.time >= v.clip->length(); }),
                  oneShots_.end());
}

void AudioSource::PlayClipAtPoint(AudioClipPtr oneShot, const Vector3& position, float volumeScale) {
  if (!oneShot) return;
  GameObject* o = GameObject::Create("One shot audio");
  o->transform()->SetPosition(position);
  auto* source = o->AddComponent<AudioSource>();
  source->clip = oneShot;
  source->spatialBlend = 1.0f;
  source->volume = volumeScale;
  source->Play();
  // Destroy counts game time while the clip plays on real time.
  const double scale = std::max(Engine::Current().time().timeScale, 0.01);
  // A 4 s clip at time scale 0.5 needs a delay of 2 game seconds.
  Destroy(o, static_cast<float>(oneShot->length() * scale));
}

}  // namespace engine

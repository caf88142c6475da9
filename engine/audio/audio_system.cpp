/*
 * Each frame end moves audible sources on by unscaled time, and Render separately mixes from
 * wherever they then stand. Because Render changes no position, two calls within one frame start
 * from the same place. Both skip disabled sources and, while the system is paused, those that do
 * not ignore the pause.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace engine {

AudioListener* AudioSystem::listener() {
  for (AudioListener* l : LiveObjects(listeners_)) {
    if (l->isActiveAndEnabled()) return l;
  }
  return nullptr;
}

std::vector<AudioSource*> AudioSystem::sources() { return LiveObjects(sources_); }

void AudioSystem::OnFrameEnd() {
  const double seconds = engine_->time().unscaledDeltaTime;
  // Read in place: advancing calls no one. Most sources are silent most frames, and a
  // silent one has nothing to move on, so that is asked first.
  PruneDead(sources_);
  for (const Ref<AudioSource>& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s->isPlaying() || !s->isActiveAndEnabled()) continue;
    if (paused && !s->ignoreListenerPause) continue;
    s->Advance(seconds);
  }
}

float AudioSystem::Attenuation(const AudioSource& source, const AudioListener* ear) const {
  const float blend = Mathf::Clamp01(source.spatialBlend);
  if (blend <= 0.0f || ear == nullptr) return 1.0f;
  const float d = Vector3::Distance(source.transform()->position(), ear->transform()->position());
  // The floor keeps the division below away from zero. With a minimum of 1, a distance of 4 gives
  // 0.25, and a blend of 0.5 softens that to 0.625.
  const float minD = std::max(0.01f, source.minDistance);
  // Inverse-distance roll-off, silent past the maximum distance.
  float spatial = d <= minD ? 1.0f : minD / d;
  if (d >= source.maxDistance) spatial = 0.0f;
  return Mathf::Lerp(1.0f, spatial, blend);
}

void AudioSystem::Render(std::span<float> out, int channels, int sampleRate) {
  // Voices are added onto the buffer, so it must start at zero; bad arguments therefore yield
  // silence.
  std::fill(out.begin(), out.end(), 0.0f);
  if (channels < 1 || sampleRate < 1) return;
  const AudioListener* ear = listener();
  const size_t frames = out.size() / static_cast<size_t>(channels);
  for (AudioSource* s : sources()) {
    if (!s->isActiveAndEnabled() || (paused && !s->ignoreListenerPause)) continue;
    const float gain = s->effectiveVolume() * volume * Attenuation(*s, ear);
    if (gain <= 0.0f) continue;
    const double rate = std::max(0.0f, s->effectivePitch());
    for (const AudioSource::Voice& v : s->voices()) {
      const AudioClip& clip = *v.clip;
      const double start = v.time * clip.frequency();
      // Clip frames per output frame: a 22050 Hz clip at rate 1 in 44100 Hz output steps by 0.5,
      // so each clip frame is heard twice, without interpolation.
      const double step = rate * clip.frequency() / sampleRate;
      for (size_t f = 0; f < frames; ++f) {
        const double at = start + step * static_cast<double>(f);
        if (v.oneShot && at >= clip.samples()) break;
        const auto frame = static_cast<int64_t>(at);
        for (int c = 0; c < channels; ++c) {
          // Mono feeds every output channel; a stereo clip on four outputs uses channels 0, 1, 1,
          // 1.
          const int source = clip.channels() == 1 ? 0 : std::min(c, clip.channels() - 1);
          out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] +=
              clip.SampleAt(frame, source) * gain * v.volumeScale;
        }
      }
    }
  }
}

}  // namespace engine

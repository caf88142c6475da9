/*
 * Refresh turns the RPM fraction and pedal state into crossfade weights and passes each source its
 * volume and pitch through Drive. Only pedalBlend_ carries over between calls; the rest is worked
 * out anew from the inputs.
 */
#include "engine/audio/engine_sound.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Play rewinds to the start, so it is called only when the source is not already playing. Silent
// layers keep looping at volume 0.
void Drive(const Ref<AudioSource>& ref, float volume, float pitch) {
  AudioSource* s = ref.get();
  if (s == nullptr) return;
  s->volume = Mathf::Clamp01(volume);
  s->pitch = pitch;
  s->loop = true;
  if (!s->isPlaying() && s->isActiveAndEnabled()) s->Play();
}
}  // namespace

float EngineSound::rpmFraction() const {
  // The negated test also catches a NaN limit.
  if (!(maxRPMLimit > 0.0f)) return 0.0f;
  return Mathf::Clamp01(Finite(engineCurrentRPM) / maxRPMLimit);
}

void EngineSound::OnEnable() { Refresh(0.0f); }

void EngineSound::Update() { Refresh(Time::deltaTime()); }

void EngineSound::Refresh(float deltaTime) {
  const float rpm = rpmFraction();
  // At a response of 6, a 0.02 s frame moves the blend by at most 0.12.
  pedalBlend_ = Mathf::MoveTowards(pedalBlend_, gasPedalPressing ? 1.0f : 0.0f, Finite(pedalResponse) * deltaTime);
  const float pitch = Mathf::Lerp(minPitch, maxPitch, rpm);
  const float idle = idleFadeEnd > 0.0f ? 1.0f - Mathf::Clamp01(rpm / idleFadeEnd) : 0.0f;
  const float high = Mathf::SmoothStep(0.0f, 1.0f, Mathf::InverseLerp(lowToHighStart, lowToHighEnd, rpm));
  const float low = 1.0f - high;
  const float engine = (1.0f - idle) * Mathf::Clamp01(masterVolume) * (isShifting ? Mathf::Clamp01(shiftingVolume) : 1.0f);
  Drive(idleSource, idle * Mathf::Clamp01(masterVolume), minPitch);
  // The four weights add up to `engine`, so moving between layers keeps their summed volume
  // constant.
  Drive(lowOnSource, engine * low * pedalBlend_, pitch);
  Drive(lowOffSource, engine * low * (1.0f - pedalBlend_), pitch);
  Drive(highOnSource, engine * high * pedalBlend_, pitch);
  Drive(highOffSource, engine * high * (1.0f - pedalBlend_), pitch);
  const float reverseSpeed =
      reverseFullSpeed > 0.0f ? Mathf::Clamp01(std::fabs(Finite(carCurrentSpeed)) / reverseFullSpeed) : 0.0f;
  Drive(reverseSource, isReversing ? reverseSpeed * Mathf::Clamp01(masterVolume) : 0.0f,
        Mathf::Lerp(reverseMinPitch, reverseMaxPitch, reverseSpeed));
}

}  // namespace engine

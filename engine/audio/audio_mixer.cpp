/*
 * Keeps named float parameters in a list searched linearly, each with its current and initial
 * value. The pitch and volume bindings are stored as names and looked up on every call, so a
 * parameter may be bound before it is exposed.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>

namespace engine {

void AudioMixer::ExposeParameter(std::string parameter, float initial) {
  for (Parameter& p : parameters_) {
    if (p.name == parameter) {
      // Exposing a name again resets its value and replaces what ClearFloat restores, without
      // adding a duplicate.
      p.value = p.initial = initial;
      return;
    }
  }
  parameters_.push_back({std::move(parameter), initial, initial});
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view parameter) const {
  for (const Parameter& p : parameters_) {
    if (p.name == parameter) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  if (!std::isfinite(value)) return false;
  auto* p = const_cast<Parameter*>(Find(parameter));
  if (p == nullptr) return false;
  p->value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  const Parameter* p = Find(parameter);
  if (p == nullptr) return false;
  value = p->value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto* p = const_cast<Parameter*>(Find(parameter));
  if (p == nullptr) return false;
  p->value = p->initial;
  return true;
}

float AudioMixer::pitch() const {
  const Parameter* p = pitchParameter_.empty() ? nullptr : Find(pitchParameter_);
  return p != nullptr ? p->value : 1.0f;
}

float AudioMixer::gain() const {
  const Parameter* p = volumeParameter_.empty() ? nullptr : Find(volumeParameter_);
  // Decibels to linear amplitude: 0 dB gives 1 and -20 dB gives 0.1.
  return p != nullptr ? std::pow(10.0f, p->value / 20.0f) : 1.0f;
}

}  // namespace engine

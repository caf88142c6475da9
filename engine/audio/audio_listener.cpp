/*
 * Forwards the listener's static volume and pause to the current AudioSystem, which holds both
 * values.
 */
#include "engine/audio/audio_listener.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/math/mathf.h"

namespace engine {

void AudioListener::Awake() { AudioSystem::Current().Register(*this); }

float AudioListener::volume() { return AudioSystem::Current().volume; }

void AudioListener::SetVolume(float v) {
  // A NaN or infinite value keeps the previous volume; 1.5 is stored as 1.
  if (std::isfinite(v)) AudioSystem::Current().volume = Mathf::Clamp01(v);
}

bool AudioListener::pause() { return AudioSystem::Current().paused; }

void AudioListener::SetPause(bool p) { AudioSystem::Current().paused = p; }

}  // namespace engine

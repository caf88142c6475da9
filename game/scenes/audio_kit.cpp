/*
 * Turns a name into a generated tone, and a count into a numbered set of them.
 */
#include "game/scenes/audio_kit.h"

#include <functional>

namespace game::audio_kit {

engine::AudioClipPtr Tone(const std::string& name, float seconds) {
  // The remainder is 0 to 659, so the pitch lies between 220 and 879 Hz.
  const float hz = 220.0f + static_cast<float>(std::hash<std::string>{}(name) % 660);
  return engine::AudioClip::Generate(name, seconds, hz);
}

std::vector<engine::AudioClipPtr> Tones(const std::string& name, int count) {
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < count; ++i) clips.push_back(Tone(name + " " + std::to_string(i)));
  return clips;
}

}  // namespace game::audio_kit

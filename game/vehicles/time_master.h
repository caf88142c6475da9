#pragma once
// The vehicle physics' time keeper. Only the members the built systems use so far.

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace game {

class TimeMaster : public engine::Component {
 public:
  /// The city's master mixer; it exposes the volume "Vol" in dB.
  engine::AudioMixerPtr masterMixer;
};

}  // namespace game

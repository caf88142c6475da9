#pragma once
// Hears the scene for the player: the position spatial sounds are heard from, plus the
// global volume and pause of one engine instance (static, as the platform has them).

#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  static float volume();
  /// Clamped to 0..1.
  static void SetVolume(float volume);
  static bool pause();
  /// While paused, sources not marked to ignore it stand still.
  static void SetPause(bool paused);

  void Awake() override;
};

}  // namespace engine

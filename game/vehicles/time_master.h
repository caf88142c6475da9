#pragma once
// The vehicle physics' time keeper: keeps the physics step in proportion to the time
// scale, holds the factors that turn the layer's per-step rates into rates per 0.01 s,
// and sets the master mixer's "MasterPitch" to the time scale.

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class TimeMaster : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kWorld;
  /// The step the layer's rates are written for.
  static constexpr float kRateStep = 0.01f;

  /// The city's master mixer; it exposes the volume "Vol" in dB and "MasterPitch".
  engine::AudioMixerPtr masterMixer;
  /// The physics step at normal speed, stored when the object is created.
  float initialFixedTime = 0.02f;

  static TimeMaster* Instance();
  /// 0.01 ÷ the stored step (0.5 at the usual 0.02 s); without a time master, that of 0.02 s.
  static float fixedTimeFactor();
  /// The stored step ÷ 0.01 (2 at the usual 0.02 s).
  static float inverseFixedTimeFactor();

  void Awake() override;
  /// The step in force = time scale × the stored step, within the engine's bounds; left to
  /// the keeper of the game speed (TimeControl) where the scene has one.
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game

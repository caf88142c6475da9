#pragma once
// A plane's six sounds: idle, mid and high engine tones and the far drone follow the
// throttle; the rolling sound follows the speed on the ground; `land` plays on landing.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"

namespace game {

class AviroControls;

class PlaneSounds : public engine::Component {
 public:
  /// The plane (among the parents, taken on the first frame).
  engine::Ref<AviroControls> planeMovement;
  engine::Ref<engine::AudioSource> idle, mid, high, far, planeRoll, land;
  /// Idle volume by throttle; rolling pitch and volume by speed.
  engine::AnimationCurve idle_volume, planeRoll_Pitch, planeRoll_Volume;

  void Start() override;
  void Update() override;
};

}  // namespace game

#pragma once
// One per vehicle: the screech of its sliding tyres, louder with the worst slide, from
// the surface under the last grounded wheel (tyre, bare rim, or both).

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class VehicleParent;
class Wheel;

class TireScreech : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> snd;
  /// Sliding above this screeches.
  float slipThreshold = 0.5f;
  engine::Ref<VehicleParent> vp;

  void Start() override;
  void Update() override;
};

}  // namespace game

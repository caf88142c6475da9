#pragma once
// A plane's exhaust (shown above 10 m/s while flown), the tyre smoke of a landing and the
// puff of engine smoke when the throttle passes half on the ground.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

namespace game {

class AviroControls;

class PlaneEffects : public engine::Component {
 public:
  /// Speed above which the exhaust shows (m/s).
  static constexpr float kExhaustFrom = 10.0f;

  /// The plane (among the parents, taken on the first frame).
  engine::Ref<AviroControls> planeMovement;
  std::vector<engine::Ref<engine::ParticleSystem>> tyreSkid, engineSmoke;
  engine::Ref<engine::GameObject> engineExhaustPs;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Plays the tyre smoke.
  void Landed();
  /// Plays the engine smoke.
  void EngineSmoke();

 private:
  void ShowExhaust(bool show);
};

}  // namespace game

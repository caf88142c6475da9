#pragma once
// The match's particles: blood, bullet hits, explosions with their camera shake, the
// dance grenade's burst, the clap of an empty money throw, and the sky of the power-up.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/particle_system.h"

namespace game {

class MPFxManager : public engine::Component {
 public:
  static MPFxManager* Instance();
  /// Within this many metres of an explosion the camera shakes.
  static constexpr float kShakeRange = 40.0f;

  engine::Ref<engine::ParticleSystem> bloodPs, hitPs, explosionPs, rainbowXplosion, clapPs;
  engine::Color defaultHitColor = engine::Color(0.6f, 0.6f, 0.6f);
  /// Explosions shaken since the scene started (the shake itself needs a camera rig).
  int explosionsShown = 0;
  /// The power-up's red sky is up.
  bool skyRed = false;

  void Awake() override;
  void OnDestroy() override;

  void PlayBlood(const engine::Vector3& pos);
  void PlayHit(const engine::Vector3& pos);
  /// The explosion's particles and, near the local camera, its shake.
  void PlayExplosionPs(const engine::Vector3& pos);
  void PlayRainbow(const engine::Vector3& pos);
  void PlayClap(const engine::Vector3& pos);
  void MakeSkyRed();
  void MakeSkyBlue();

 private:
  static void PlayAt(engine::ParticleSystem* ps, const engine::Vector3& pos);
  engine::Color blueSky_;
};

}  // namespace game

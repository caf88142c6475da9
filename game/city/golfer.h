#pragma once
// The golfer: turned by the horizontal axis, swings on Space; the swing's event strikes.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

namespace game {

class GolfManager;

class Golfer : public engine::Component {
 public:
  /// Its forward axis is the aim.
  engine::Ref<engine::ParticleSystem> aimPs;
  engine::Ref<engine::Rigidbody> ballrb;
  float force = 10.0f;
  /// Trigger "Chip".
  engine::Ref<engine::Animator> anim;
  engine::Ref<GolfManager> golfMan;

  void PlayStroke();
  /// An event of the swing animation.
  void HitBall();

  void Start() override;
  void Update() override;
  const engine::MethodTable& Methods() const override;
};

}  // namespace game

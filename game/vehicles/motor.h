#pragma once
// The engine base of a vehicle: ignition, throttle shaping, boost (burnt while held,
// restarted only by a fresh press, never burnt with the unlimited-boost cheat), the
// engine sound's pitch and volume, and smoke as it takes damage.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/render/particle_system.h"
#include "game/vehicles/vehicle_step_order.h"

namespace game {

class VehicleParent;

class Motor : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kMotor;

  engine::Ref<VehicleParent> vp;
  bool ignition = true;
  float power = 1.0f;
  /// Throttle shaping.
  engine::AnimationCurve inputCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float actualInput = 0.0f;

  // Sound.
  engine::Ref<engine::AudioSource> snd;
  float minPitch = 0.5f;
  float maxPitch = 1.5f;
  /// 0..1 between the two pitches.
  float targetPitch = 0.0f;
  float pitchFactor = 1.0f;
  float airPitch = 1.0f;

  // Boost.
  bool canBoost = true;
  bool boosting = false;
  /// Boost left, 0..maxBoost.
  float boost = 1.0f;
  bool boostReleased = false;
  bool boostPrev = false;
  /// Extra power while boosting, by forward speed.
  engine::AnimationCurve boostPowerCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
  float maxBoost = 1.0f;
  float boostBurnRate = 0.1f;
  engine::Ref<engine::AudioSource> boostLoopSnd, boostSnd;
  engine::AudioClipPtr boostStart, boostEnd;
  std::vector<engine::Ref<engine::ParticleSystem>> boostParticles;

  // Damage.
  float strength = 1.0f;
  /// 0..1: drives torque, smoke and the pitch wobble.
  float health = 1.0f;
  float damagePitchWiggle = 0.0f;
  engine::Ref<engine::ParticleSystem> smoke;
  float initialSmokeEmission = 0.0f;

  void Start() override;
  /// The boost step.
  void FixedUpdate() override;
  /// The engine sound, boost particles and smoke.
  void Update() override;

 protected:
  void BoostStep();
  void EngineAudio();
};

}  // namespace game

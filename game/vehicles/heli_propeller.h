#pragma once
// A helicopter's main or tail rotor: spins with the engine, pushes away bodies its blades
// touch, slows the engine while they touch, and blows the helicopter up when the main
// rotor keeps touching something for more than 3 s.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace game {

class HeliController;

class HeliPropeller : public engine::Component {
 public:
  enum class Type { MainRotor = 0, TailRotor = 1 };

  /// Seconds of main-rotor contact it survives.
  static constexpr float kCrashContact = 3.0f;

  Type RotorType = Type::MainRotor;
  /// The spinning blades.
  engine::Ref<engine::Transform> HeliBlades;
  /// Particles where the blades touch.
  engine::Ref<engine::ParticleSystem> HitParticles;
  /// The blurred disc whose alpha follows the engine.
  engine::Ref<engine::GameObject> BladesBlur;
  /// Spin a blade hit pushes onto the helicopter.
  float _hitForce = 0.0f;
  /// Engine force / full force.
  float _heliEngineForceValue = 0.0f;
  /// The blades touch something solid.
  bool _hit = false;
  bool crashed = false;
  /// The helicopter (the parent object).
  engine::Ref<engine::GameObject> _heli;
  /// Seconds of continuous main-rotor contact.
  float dmg = 0.0f;

  void Awake() override;
  /// Spin, blade-hit slowdown and the disc's alpha.
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  /// Once crashed the rotor is solid: the particles follow where it touches.
  void OnCollisionStay(const engine::Collision& collision) override;

  /// The rotor flies off and the helicopter is dead; a player inside is thrown out.
  void Explode();

 private:
  HeliController* Heli() const;
  /// `other` belongs to this helicopter (its body, door, weapons or other rotor).
  bool OwnPart(const engine::Collider& other) const;
  void StopParticles();
};

}  // namespace game

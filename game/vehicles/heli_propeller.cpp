/*
 * Turns the helicopter's engine force into rotor spin and decides what a blade contact does to the
 * helicopter, the touched body and the player. The physics step stores the force share in
 * _heliEngineForceValue, and the trigger handlers judge contact by that stored value. They leave
 * _hit and _hitForce behind for the next physics step, which slows the engine and turns the
 * helicopter. A main rotor also adds up contact time in dmg until Explode cuts it loose and sets
 * crashed, after which the trigger handlers do nothing.
 */
#include "game/vehicles/heli_propeller.h"

#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/heli_sounds.h"

namespace game {

namespace {
constexpr float kBladeWork = 0.3f;     // share of full force from which the blades bite
constexpr float kParticleStop = 0.5f;
constexpr float kHeavy = 10.0f;
constexpr float kBladePush = 100.0f;
constexpr float kSpinDecay = 6.0f;
constexpr float kSlowDownFrom = 0.75f;
constexpr float kSlowDown = 0.6f;
constexpr float kMainSpin = 600.0f;    // degrees per second at full force
constexpr float kTailSpin = 1000.0f;
constexpr float kBlurFloor = 0.2f;
// Float steps of contact time add up a hair over or under; "more than 3 s" means clearly more.
constexpr float kContactSlack = 1e-4f;
constexpr int32_t kCrashDamage = 50;
constexpr float kThrowUp = 10.0f;
}  // namespace

// Without a parent _heli stays empty, so Heli() gives null, FixedUpdate does nothing and OwnPart()
// is false for every collider.
void HeliPropeller::Awake() {
  if (engine::Transform* parent = transform()->parent()) _heli = parent->gameObject();
}

HeliController* HeliPropeller::Heli() const {
  const engine::GameObject* heli = _heli.get();
  return heli != nullptr ? heli->GetComponent<HeliController>() : nullptr;
}

bool HeliPropeller::OwnPart(const engine::Collider& other) const {
  const engine::GameObject* heli = _heli.get();
  return heli != nullptr && other.transform()->IsChildOf(heli->transform());
}

void HeliPropeller::FixedUpdate() {
  HeliController* heli = Heli();
  if (heli == nullptr) return;
  const float dt = engine::Time::fixedDeltaTime();
  _heliEngineForceValue = heli->GetEngineForceValue();
  // The spin fades by 6 a second, so a hit of 10 dies out in about 1.7 s unless a new contact sets
  // it again.
  if (_hitForce > 0.0f) {
    heli->RotateAround(_hitForce);
    _hitForce -= kSpinDecay * dt;
  }
  // Contact slows only an engine above three quarters of full force. It loses 60% of full force a
  // second, so going from full to 75% takes about 0.4 s.
  if (_hit && heli->CurEngineForce > kSlowDownFrom * heli->MaxEngineForce) {
    heli->CurEngineForce -= kSlowDown * heli->MaxEngineForce * dt;
  }
  const float value = _heliEngineForceValue;
  if (engine::Transform* blades = HeliBlades.get()) {
    if (RotorType == Type::MainRotor) {
      blades->Rotate(engine::Vector3(0.0f, value * kMainSpin * dt, 0.0f));
    } else {
      blades->Rotate(engine::Vector3(0.0f, 0.0f, value * kTailSpin * dt));
    }
  }
  if (engine::GameObject* blur = BladesBlur.get()) {
    // Alpha is the force share less 0.2: 0.8 at full force, and zero or less from 0.2 down.
    if (auto* look = blur->GetComponent<engine::Renderer>()) look->material()->SetColor(engine::Color(1, 1, 1, value - kBlurFloor));
  }
}

void HeliPropeller::OnTriggerEnter(engine::Collider& other) {
  if (crashed || OwnPart(other) || other.isTrigger()) return;
  if (_heliEngineForceValue > kBladeWork) {
    if (HeliController* heli = Heli()) heli->HeliBladesHitting = true;
  }
}

void HeliPropeller::OnTriggerStay(engine::Collider& other) {
  // The helicopter's own body, door and mounts are no obstacle to its rotor.
  if (crashed || OwnPart(other)) return;
  const float value = _heliEngineForceValue;
  if (!other.isTrigger()) {
    if (value > kBladeWork) {
      _hit = true;
      if (engine::ParticleSystem* sparks = HitParticles.get(); sparks != nullptr && !sparks->isPlaying()) sparks->Play();
      engine::Rigidbody* body = other.attachedRigidbody();
      // A collider without a rigidbody gives the full 10, while a light body gives its own mass,
      // so a mass of 4 gives a spin of 4.
      if (body == nullptr) {
        _hitForce = kHeavy;
      } else if (body->mass() < kHeavy) {
        _hitForce = body->mass();
      }
      if (body != nullptr) {
        body->AddForce(-transform()->right() * (value * kBladePush));
        body->AddForce(engine::Vector3::up() * (value * kBladePush));
      }
    }
    if (value < kParticleStop) StopParticles();
  }
  if (RotorType != Type::MainRotor) return;
  dmg += engine::Time::fixedDeltaTime();
  GameManager* hub = GameManager::Instance();
  // Only the helicopter held in heliToDrive blows up here, and the null test is needed because two
  // null pointers would compare equal. With one collider in steps of 0.02 s, 150 steps make 3 s,
  // and the slack keeps rounding from ending it on that step.
  if (dmg > kCrashContact + kContactSlack && !crashed && hub != nullptr && hub->heliToDrive.get() == Heli() &&
      Heli() != nullptr) {
    Explode();
  }
}

void HeliPropeller::OnTriggerExit(engine::Collider& other) {
  if (crashed || OwnPart(other)) return;
  if (!other.isTrigger()) {
    if (HeliController* heli = Heli()) heli->HeliBladesHitting = false;
    _hit = false;
    StopParticles();
  }
  if (RotorType == Type::MainRotor) dmg = 0.0f;
}

void HeliPropeller::OnCollisionStay(const engine::Collision& collision) {
  engine::ParticleSystem* sparks = HitParticles.get();
  // Calling front() on an empty contact list would be undefined, so that case leaves first.
  if (sparks == nullptr || collision.contacts.empty()) return;
  sparks->transform()->SetPosition(collision.contacts.front().point);
}

void HeliPropeller::StopParticles() {
  if (engine::ParticleSystem* sparks = HitParticles.get(); sparks != nullptr && sparks->isPlaying()) sparks->Stop();
}

// Makes the rotor solid, disables the helicopter's controller and sound, then detaches the rotor.
// The helicopter is reached through _heli and not through the parent, so the lookup does not
// depend on the rotor still being attached.
void HeliPropeller::Explode() {
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetIsTrigger(false);
  if (engine::GameObject* blur = BladesBlur.get()) blur->SetActive(false);
  if (FxManager* fx = FxManager::Instance()) fx->PlayExplposionPs(transform()->position());
  AudioManager::Play(&AudioManager::grenadeSound);
  HeliController* heli = Heli();
  if (heli != nullptr) heli->SetEnabled(false);
  if (engine::GameObject* owner = _heli.get()) {
    if (auto* sounds = owner->GetComponentInChildren<HeliSounds>(true)) sounds->SetEnabled(false);
  }
  transform()->SetParent(nullptr, true);
  SetEnabled(false);
  // From here the trigger handlers return at once, so contact cannot set off a second explosion.
  crashed = true;

  GameManager* hub = GameManager::Instance();
  const UIManager* ui = UIManager::Instance();
  const bool flying = hub != nullptr && hub->InTheCar && ui != nullptr && ui->HeliControls &&
                      ui->HeliControls->activeSelf();
  // With nobody flying, the wreck is all there is. The exit, damage and ragdoll below must not
  // reach a player who is elsewhere.
  if (!flying) return;
  hub->EnterExitHeli();
  if (PlayerController* character = hub->player.get()) {
    character->TakeDamage(kCrashDamage);
    character->SpawnRagdoll(engine::Vector3::up() * kThrowUp, false);
  }
}

}  // namespace game

// The hub's explosions: what a blast does to each thing it reaches, and the dance
// grenade that makes people dance instead.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/man_ai.h"
#include "game/city/police_helicopter.h"
#include "game/core/car_blast.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

namespace {

// Works out what a blast does to each collider within its radius, chosen by tag. MakeExplosion
// rejects values that are not finite, gathers the colliders with one sphere query, and then takes
// one of two paths: the dance grenade starts people dancing and returns early, while the ordinary
// blast hurts, throws or breaks what it reached. BlastPush gives the push on people, from the
// hub's grenadeRadius and grenadeForce and not from the radius passed in.
constexpr int32_t kPersonBlastDamage = 100;
constexpr float kWeakestPush = 100.0f;
constexpr float kPlayerBlastReach = 40.0f;
constexpr float kPlayerThrowPerMetre = 10.0f;
constexpr float kPlayerThrowBase = 10.0f;
const engine::Vector3 kPlayerThrowLift{0.0f, 50.0f, 0.0f};
constexpr float kLooseBodySpeed = 20.0f;

/// Clamped low end first, as the push rule reads even when the force is set below it.
float ClampLowFirst(float value, float low, float high) {
  // The order of the tests matters when high is below low, a case std::clamp leaves undefined.
  // With low 100 and high 50, a value of 20 gives 100.
  if (value < low) return low;
  return value > high ? high : value;
}

engine::Vector3 Away(const engine::Vector3& from, const engine::Vector3& to) { return (to - from).normalized(); }

}  // namespace

// The push falls off linearly with distance. With radius 10 and force 1000, a person 4 away gets 6
// * 1000 / 10 = 600; at 9.5 the formula gives 50, which is raised to 100. Beyond grenadeRadius it
// turns negative, and the floor keeps the push pointing outwards. The multiplier comes after the
// limits, so 0.5 can bring the weakest push down to 50.
engine::Vector3 GameManager::BlastPush(const engine::Vector3& pos, const engine::Vector3& at,
                                       float forceMultiplier) const {
  const float reach = static_cast<float>(grenadeRadius);
  const float force = static_cast<float>(grenadeForce);
  const float d = engine::Vector3::Distance(pos, at);
  // A radius of nothing pushes everyone as hard as it can.
  const float strength = reach > 0.0f ? ClampLowFirst((reach - d) * force / reach, kWeakestPush, force) : force;
  return Away(pos, at) * strength * forceMultiplier;
}

void GameManager::MakeExplosion(const engine::Vector3& pos, float radius, float forceMultiplier, bool boogieNade) {
  const bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
  if (!finite || !std::isfinite(radius) || !std::isfinite(forceMultiplier)) {
    engine::Log::Warning("GameManager: an explosion with nonsense values is ignored");
    return;
  }
  const std::vector<engine::Collider*> reached = engine::Physics::OverlapSphere(pos, radius);
  FxManager* fx = FxManager::Instance();
  AudioManager* audio = AudioManager::Instance();

  if (boogieNade) {
    // Chooses the sound: dance music if at least one person was reached, crickets if nobody was.
    bool anyoneDances = false;
    for (engine::Collider* collider : reached) {
      if (collider == nullptr || !collider->CompareTag("PPL")) continue;
      if (ManAI* person = collider->GetComponent<ManAI>()) {
        person->StartDancing();
        anyoneDances = true;
      }
    }
    if (fx != nullptr) fx->PlayGloabalPs(fx->rainbowXplosion.get(), pos);
    if (audio != nullptr) {
      if (anyoneDances) {
        if (engine::AudioSource* music = audio->danceMusic.get()) music->Play();
      } else {
        audio->PlayGlobalAudio(audio->crickets);
      }
    }
    return;
  }

  for (engine::Collider* collider : reached) {
    if (collider == nullptr) continue;
    const engine::Vector3 at = collider->transform()->position();
    engine::Transform* parent = collider->transform()->parent();
    if (collider->CompareTag("PPL")) {
      if (ManAI* person = collider->GetComponent<ManAI>()) {
        person->TakeDamage(kPersonBlastDamage, BlastPush(pos, at, forceMultiplier), false);
      }
    } else if (collider->CompareTag("Tv")) {
      // The tag sits on a child collider, while the PoliceHelicopter component is looked for on
      // its parent.
      PoliceHelicopter* heli = parent != nullptr ? parent->gameObject()->GetComponent<PoliceHelicopter>() : nullptr;
      if (heli != nullptr) heli->Destruct(false);
    } else if (collider->CompareTag("Car")) {
      if (parent == nullptr) continue;
      BlastCar(*parent, pos, at, forceMultiplier);
    } else if (collider->CompareTag("Player")) {
      if (PlayerController* character = collider->GetComponent<PlayerController>()) {
        const engine::Vector3 standing = character->transform()->position();
        const float d = engine::Vector3::Distance(standing, pos);
        // Depends on the distance alone, not on the blast's radius: 12.7 away gives 27.3, cut to
        // 27.
        character->TakeDamage(engine::Mathf::TruncToInt(kPlayerBlastReach - d));
        // With radius 15 and the player 5 away this is 10 * 10 + 10 = 110. The lift added below is
        // the same at every distance.
        const float speed = (radius - d) * kPlayerThrowPerMetre + kPlayerThrowBase;
        character->SpawnRagdoll(Away(pos, standing) * speed + kPlayerThrowLift, false);
      }
    } else if (collider->CompareTag("Fence")) {
      BreakFence(collider->transform());
    } else if (parent == nullptr) {
      // Only objects with none of the tags above and no parent get here. Their speed does not fall
      // with distance, and it replaces the motion they had.
      if (auto* body = collider->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(Away(pos, at) * kLooseBodySpeed * forceMultiplier);
      }
    } else if (parent->gameObject()->CompareTag("Tree")) {
      // Here the tag is read from the parent, not the collider. The branch before has already
      // taken the case of no parent.
      BreakTree(parent);
    }
  }
  if (audio != nullptr) audio->PlayGrenadeSound();
  if (fx != nullptr) fx->PlayExplposionPs(pos);
}

}  // namespace game

// VehicleParent: damage, smoke and fire, the explosion with the replacement car, and the
// culling that switches vehicles off far from the player or behind him.

#include <algorithm>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/sphere_collider.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/city/race_manager.h"
#include "game/city/vehicle_linear_movement.h"
#include "game/city/vehicle_waypoint.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_controller.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

// TakeDamage ignores hits on vehicles with more wheels than this, so a six-wheeler can still be
// wrecked and an eight-wheeler cannot.
constexpr int kHeavyWheels = 6;
constexpr int32_t kSmokeHealth = 100;
// This and kDeliveryEntry are positions in the hub's garageCars, so reordering that list changes
// which template ReplaceExploded creates.
constexpr int kTaxiEntry = 28;
constexpr int kDeliveryEntry = 56;
/// The replacement traffic car appears this many waypoints ahead.
constexpr int kWaypointsAhead = 3;
// A parked car outside the view angle is switched off only beyond this distance in metres.
constexpr float kNearCullDistance = 15.0f;
constexpr int32_t kExtraRange = 30;
constexpr float kExtraRangeSeconds = 3.0f;
constexpr float kWreckLifetime = 50.0f;
constexpr float kReenterSpeed = 20.0f;

/// Engine parts of a vehicle (body, colliders, looks, sound) that stay on the wreck.
bool IsEnginePart(const engine::Component* c) {
  // A component type that matches none of these casts is destroyed by ExplodeCar, so a new kind of
  // component that must survive on the wreck has to be added here.
  return dynamic_cast<const engine::Transform*>(c) != nullptr || dynamic_cast<const engine::Rigidbody*>(c) != nullptr ||
         dynamic_cast<const engine::Collider*>(c) != nullptr || dynamic_cast<const engine::Joint*>(c) != nullptr ||
         dynamic_cast<const engine::Renderer*>(c) != nullptr || dynamic_cast<const engine::MeshFilter*>(c) != nullptr ||
         dynamic_cast<const engine::ParticleSystem*>(c) != nullptr ||
         dynamic_cast<const engine::AudioSource*>(c) != nullptr ||
         dynamic_cast<const engine::EngineSound*>(c) != nullptr ||
         dynamic_cast<const engine::AudioListener*>(c) != nullptr ||
         dynamic_cast<const engine::Animator*>(c) != nullptr || dynamic_cast<const engine::Animation*>(c) != nullptr ||
         dynamic_cast<const engine::Light*>(c) != nullptr || dynamic_cast<const engine::Camera*>(c) != nullptr;
}

/// The hub's garage entry `index`, or empty (logged) when the list is too short.
std::string GarageEntry(const GameManager& hub, int index) {
  // The negative test comes first because the cast to size_t would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= hub.garageCars.size() || hub.garageCars[static_cast<size_t>(index)].empty()) {
    engine::Log::Warning("VehicleParent: no garage car " + std::to_string(index) + "; no replacement");
    return {};
  }
  return hub.garageCars[static_cast<size_t>(index)];
}

}  // namespace

// ---------------------------------------------------------------------------
// Damage

void VehicleParent::TakeDamage(int32_t damage) {
  // Health at or below zero ends the method early, so the wanted strike and the scheduling below
  // happen on the killing hit and not again on later ones.
  if (exploded_ || wheels.size() > static_cast<size_t>(kHeavyWheels) || carHealth <= 0) return;
  engine::Log::Info("VehicleParent: " + gameObject()->name + " takes " + std::to_string(damage));
  // Saturate: a huge hit on a small health must not wrap around.
  const int64_t left = static_cast<int64_t>(carHealth) - static_cast<int64_t>(damage);
  // Both bounds fit an int32_t, which keeps the cast back defined. A health of 50 hit for
  // 2,000,000,000 leaves about -2e9 and is stored as -1,000,000,000.
  carHealth = static_cast<int32_t>(Mathf::Clamp(static_cast<float>(left), -1.0e9f, 1.0e9f));
  if (carHealth >= kSmokeHealth) return;
  // Smoke comes before the death test because the flames below belong to the effect it creates.
  // One hit from 1000 to 0 therefore passes through both stages in a single call.
  if (fireLevel == 0) StartSmoke();
  // A vehicle without wheels stops at smoke and gets no explosion from here; the test also guards
  // the front() call below.
  if (carHealth > 0 || wheels.empty()) return;

  GameManager* hub = GameManager::Instance();
  if (hub != nullptr) hub->WantedLevelUp(1);
  const Wheel* first = wheels.front().get();
  if (first != nullptr && first->gameObject()->activeSelf()) {
    // The flames are the first child of the smoke effect. They are skipped when StartSmoke found
    // no effect to copy, but the level still rises to 2.
    if (engine::ParticleSystem* ps = fire.get(); ps != nullptr && ps->transform()->childCount() > 0) {
      ps->transform()->GetChild(0)->gameObject()->SetActive(true);
    }
    fireLevel = 2;
  }
  if (!IsInvoking("ExplodeCar")) Invoke("ExplodeCar", engine::Random::Range(2.0f, 7.0f));
  if (IsNPC) {
    if (AIManager* population = AIManager::Instance()) {
      // The doomed car leaves the traffic list now, not when it explodes 2 to 7 s later.
      std::erase_if(population->aiCars, [&](const engine::Ref<engine::Transform>& t) { return t.get() == tr.get(); });
    }
  }
}

// The level is raised before the effect is looked up, so a missing effect is not searched for
// again on the next hit.
void VehicleParent::StartSmoke() {
  fireLevel = 1;
  const FxManager* fx = FxManager::Instance();
  const engine::ParticleSystem* effect = fx != nullptr ? fx->smokeFirePs.get() : nullptr;
  if (effect == nullptr) return;
  engine::GameObject* copy = engine::Instantiate(effect->gameObject());
  if (copy == nullptr) return;
  const Wheel* first = wheels.empty() ? nullptr : wheels.front().get();
  // The copy is placed at the first wheel in world space and then parented, which makes its local
  // position the wheel's place in the vehicle's frame. A wheel at (-0.8, 0.3, 1.4) puts the smoke
  // at (0, 0.8, 1.4): centred, half a metre higher, at the same length along the car.
  copy->transform()->SetPosition(first != nullptr ? first->transform()->position() : transform()->position());
  copy->transform()->SetParent(transform(), true);
  const Vector3 local = copy->transform()->localPosition();
  copy->transform()->SetLocalPosition(Vector3(0.0f, local.y + 0.5f, local.z));
  copy->SetActive(true);
  fire = copy->GetComponent<engine::ParticleSystem>();
}

// The order matters: the flag blocks repeated damage and culling, the player gets out while the
// car is still complete, the replacement is made from the driver's data, and only then are the
// components destroyed.
void VehicleParent::ExplodeCar() {
  if (exploded_) return;
  exploded_ = true;
  // Nothing scheduled may run on the wreck: a second explosion, culling, or a range step
  // that would reach suspensions about to be destroyed.
  for (const char* name : {"ExplodeCar", "Culling", "IncreaseRD", "DecreaseRD", "Honk", "EnableShoot"}) CancelInvoke(name);
  // Culling may have switched the traffic car off. EnableMe switches it on for the wreck and
  // returns at once if it is already on.
  if (IsNPC) EnableMe();

  GameManager* hub = GameManager::Instance();
  if (hub != nullptr && DrivenByPlayer()) hub->EnterOrExitCar();
  for (const engine::Ref<Wheel>& w : wheels) {
    if (Wheel* wheel = w.get()) wheel->gameObject()->SetActive(false);
  }
  const Vector3 at = transform()->position() +
                     Vector3(engine::Random::Range(-1.0f, 1.0f), -1.0f, engine::Random::Range(-1.0f, 1.0f));
  // The integer Range excludes its upper bound, as the list pick in ReplaceTrafficCar relies on,
  // so the second argument is a whole number from 5 to 9.
  if (hub != nullptr) hub->MakeExplosion(at, static_cast<float>(engine::Random::Range(5, 10)), 1.0f, false);
  // This has to run before the loop below, because the replacement reads the waypoint, officer and
  // sounds from the FollowAI that the loop destroys.
  ReplaceExploded();

  // The wreck keeps its body and looks; everything that drives or thinks goes.
  for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true)) {
    // Inactive children are searched too. This component is spared while its own method runs and
    // is only disabled at the end.
    if (c != this && !IsEnginePart(c)) engine::Destroy(c);
  }
  if (auto spheres = gameObject()->GetComponentsInChildren<engine::SphereCollider>(true); !spheres.empty()) {
    spheres.front()->SetEnabled(false);
  }
  // The orientation helper goes without the delay given to the wreck.
  if (engine::Transform* n = norm.get()) engine::Destroy(n->gameObject());
  engine::Destroy(gameObject(), kWreckLifetime);
  SetEnabled(false);
}

// At most one replacement is made, and the first matching case wins: a taxi is handled as a taxi
// even when the computer drives it, then police, then traffic, then the delivery car.
void VehicleParent::ReplaceExploded() {
  GameManager* hub = GameManager::Instance();
  if (crazyTaxi) {
    AIManager* population = AIManager::Instance();
    engine::Transform* spawn = population != nullptr ? population->taxiSpawnPoint.get() : nullptr;
    if (hub == nullptr || spawn == nullptr) {
      engine::Log::Warning("VehicleParent: no taxi spawn point; no new taxi");
      return;
    }
    const std::string taxi = GarageEntry(*hub, kTaxiEntry);
    // GarageEntry has already logged an empty entry, so this warning is left for a name that could
    // not be instantiated.
    if (!taxi.empty() && engine::Instantiate(taxi, spawn->position(), spawn->rotation()) == nullptr) {
      engine::Log::Warning("VehicleParent: no template " + taxi);
    }
    return;
  }
  if (IsNPC) {
    if (popoCar) {
      ReplacePoliceCar();
      return;
    }
    ReplaceTrafficCar();
    return;
  }
  // Only the story's delivery car comes back; parked cars and the player's own do not.
  if (!carToDeliver) return;
  MissionControl* story = MissionControl::Control();
  engine::Transform* spot = story != nullptr ? story->kirilCarLocation.get() : nullptr;
  if (hub == nullptr || spot == nullptr) {
    engine::Log::Warning("VehicleParent: no delivery-car location; no new delivery car");
    return;
  }
  const std::string delivery = GarageEntry(*hub, kDeliveryEntry);
  if (delivery.empty()) return;
  engine::GameObject* copy = engine::Instantiate(delivery, spot->position(), spot->rotation());
  VehicleParent* car = copy != nullptr ? copy->GetComponent<VehicleParent>() : nullptr;
  if (car == nullptr) {
    engine::Log::Warning("VehicleParent: " + delivery + " is no vehicle");
    return;
  }
  // The mark is set on the copy so that its own explosion leads to another replacement.
  car->carToDeliver = true;
  // The story's first race starts with this car, so its start removes it.
  const Mission* giver = story->missions.empty() ? nullptr : story->missions.front().get();
  RaceManager* race = giver != nullptr && !giver->races.empty() ? giver->races.front().get() : nullptr;
  if (race == nullptr) {
    engine::Log::Warning("VehicleParent: no first race to take the new delivery car");
    return;
  }
  race->car = car->transform();
}

// Two kinds of police car are told apart by popoAnim. With an officer model, the officer and
// sounds are switched off here, since ExplodeCar keeps renderers and audio sources on the wreck.
// Without one, the active count is corrected and the other spawn call is used.
void VehicleParent::ReplacePoliceCar() {
  FollowAI* me = GetComponent<FollowAI>();
  AIManager* population = AIManager::Instance();
  if (population != nullptr) {
    std::erase_if(population->popoCars, [&](const engine::Ref<FollowAI>& f) { return f.get() == me; });
  }
  if (me != nullptr && me->popoAnim) {
    engine::Transform* officer = me->popoAnim.get();
    officer->gameObject()->SetActive(false);
    // The model's holder goes with it, unless the model sits straight on the car.
    if (engine::Transform* holder = officer->parent();
        holder != nullptr && holder != transform() && holder->childCount() > 0) {
      holder->GetChild(0)->gameObject()->SetActive(false);
    }
    if (engine::AudioSource* siren = me->sirenAud.get()) siren->SetEnabled(false);
    if (engine::AudioSource* radio = me->PopoAud.get()) radio->SetEnabled(false);
    if (population != nullptr) population->SpawnPoliceCars(1);
    engine::Log::Info("spawning popocar");
  } else if (me != nullptr && me->IsPoliceCar && population != nullptr) {
    // The count is lowered before the spawn call and held at zero, so an extra wreck cannot make
    // it negative.
    population->activePopoCars = std::max(0, population->activePopoCars - 1);
    population->SpawnPoliceCars_Big(1);
  }
}

// The new car is placed ahead on the lane the old one was following. If the old target is W0, the
// walk reaches W3, the copy appears there and drives towards W4. If the lane ends at W2, the copy
// appears at W2 and has W2 as its target.
void VehicleParent::ReplaceTrafficCar() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || hub->aiCars.empty()) {
    engine::Log::Warning("VehicleParent: no traffic cars to replace " + gameObject()->name);
    return;
  }
  const FollowAI* myDriver = GetComponent<FollowAI>();
  engine::Transform* aim = myDriver != nullptr ? myDriver->target.get() : nullptr;
  VehicleWaypoint* point = aim != nullptr ? aim->gameObject()->GetComponent<VehicleWaypoint>() : nullptr;
  if (point == nullptr) {
    engine::Log::Warning("VehicleParent: " + gameObject()->name + " has no waypoint; no replacement");
    return;
  }
  // A short lane ends the walk at its last point.
  for (int i = 0; i < kWaypointsAhead && point->nextPoint; ++i) point = point->nextPoint.get();
  const std::string& pick =
      hub->aiCars[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(hub->aiCars.size())))];
  engine::Transform* at = point->transform();
  engine::GameObject* copy = engine::Instantiate(pick, at->position(), at->rotation());
  if (copy == nullptr) {
    engine::Log::Warning("VehicleParent: no template " + pick);
    return;
  }
  FollowAI* ai = copy->GetComponent<FollowAI>();
  // A template without a computer driver gets one at once, because IsNPC is set on the first frame
  // from the presence of a FollowAI.
  if (ai == nullptr) ai = copy->AddComponent<FollowAI>();
  const VehicleWaypoint* next = point->nextPoint ? point->nextPoint.get() : point;
  ai->target = next->transform();
}

// ---------------------------------------------------------------------------
// Culling

void VehicleParent::Culling() {
  if (popoCar || exploded_) return;
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  const engine::Transform* me = transform();
  const engine::Transform* eye = player->transform();
  const Vector3 toCar = me->position() - eye->position();
  const float d = toCar.magnitude();
  // Distance is tested first and applies to traffic and parked cars alike; the limit is 200 m by
  // default and 30 m more while IncreaseRD is in effect.
  if (d > static_cast<float>(renderDistance)) {
    DisableMe();
    return;
  }
  // Traffic within range stays on even behind the player; the view angle below concerns only cars
  // without a computer driver.
  if (IsNPC) {
    EnableMe();
    return;
  }
  const float a = Vector3::Angle(toCar, eye->forward());
  if (a > visibilityAngle) {
    if (debug) engine::Log::Info("Angle: " + std::to_string(a) + " is greater than " + std::to_string(visibilityAngle));
    // With the default 75 degrees, a parked car at 100 degrees is switched off at 50 m. At 10 m it
    // is left in whatever state it has, neither switched off nor on.
    if (d > kNearCullDistance) DisableMe();
  } else {
    if (debug) engine::Log::Info("Angle: " + std::to_string(a) + " is less than " + std::to_string(visibilityAngle));
    EnableMe();
  }
}

void VehicleParent::DisableMe() {
  engine::GameObject* self = gameObject();
  if (!self->activeSelf()) return;
  self->SetActive(false);
  // The proxy is detached because a child of an inactive object would be inactive too; it keeps
  // its world pose and the mover takes over.
  if (engine::GameObject* lod = carLod.get()) lod->transform()->SetParent(nullptr, true);
  if (VehicleLinearMovement* mover = vlm.get()) mover->SetEnabled(true);
}

void VehicleParent::EnableMe() {
  engine::GameObject* self = gameObject();
  if (self->activeSelf()) return;
  self->SetActive(true);
  engine::Transform* me = transform();
  if (engine::GameObject* lod = carLod.get()) {
    engine::Transform* proxy = lod->transform();
    // The proxy's heading is read before it is parented again, and it must be set before the
    // velocity below, which follows the car's forward axis.
    me->SetRotation(proxy->rotation());
    proxy->SetParent(me->childCount() > 0 ? me->GetChild(0) : me, false);
    proxy->SetLocalPosition(LOD_ini_pos);
    proxy->SetLocalEulerAngles(Vector3::zero());
    CancelInvoke("IncreaseRD");
    if (IsNPC) {
      // Traffic comes back already rolling at 20 m/s instead of starting from rest.
      if (engine::Rigidbody* body = rb.get()) body->SetVelocity(me->forward() * kReenterSpeed);
      me->SetPosition(proxy->position() + Vector3(0.0f, distanceFromGround, 0.0f));
      IncreaseRD();
    }
  }
  if (VehicleLinearMovement* mover = vlm.get()) mover->SetEnabled(false);
}

// Wheel::ProbeGround reads this flag when it chooses where the suspension and grip forces act.
// Empty wheel or suspension references are skipped.
void VehicleParent::SetForceAtGroundContact(bool atContact) {
  for (const engine::Ref<Wheel>& w : wheels) {
    const Wheel* wheel = w.get();
    if (Suspension* s = wheel != nullptr ? wheel->suspensionParent.get() : nullptr) s->applyForceAtGroundContact = atContact;
  }
}

// With a range of 200 m the first call gives 230 m. A second call 2 s later leaves it at 230 m and
// moves the return to 200 m from 3 s to 5 s.
void VehicleParent::IncreaseRD() {
  SetForceAtGroundContact(false);
  // A second switch-on within the 3 s extends the window, not the range.
  if (!rangeRaised_) renderDistance += kExtraRange;
  rangeRaised_ = true;
  CancelInvoke("DecreaseRD");
  Invoke("DecreaseRD", kExtraRangeSeconds);
}

// The range is reduced only if it was raised, so an extra call changes nothing but the force
// point.
void VehicleParent::DecreaseRD() {
  SetForceAtGroundContact(true);
  if (rangeRaised_) renderDistance -= kExtraRange;
  rangeRaised_ = false;
}

}  // namespace game

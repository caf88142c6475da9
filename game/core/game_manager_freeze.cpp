// The freeze power of the second character: bodies, people and computer drivers within
// 300 m stop until the power runs out, then carry on as they were.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/follow_ai.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
constexpr float kFreezeReach = 300.0f;
const engine::Color kIdlePowerButton{1.0f, 1.0f, 1.0f, 0.3f};
// How far ahead of the walk the colliders and their objects are fetched: the freeze reads
// thousands of scattered objects once each.
constexpr size_t kFetchAhead = 8;

/// The vehicle root a car input belongs to, or null.
const engine::GameObject* ObjectOf(const engine::Component* component) {
  return component != nullptr ? component->gameObject() : nullptr;
}

/// An open-addressed table of pointers with room for `most` of them at half load: a freeze
/// over thousands of colliders neither allocates per entry nor rehashes.
std::vector<const void*> SeenTable(size_t most) {
  size_t capacity = 16;
  while (capacity < most * 2) capacity *= 2;
  return std::vector<const void*>(capacity, nullptr);
}

/// True the first time `item` goes into `table` (which has room for it).
bool FirstSight(std::vector<const void*>& table, const void* item) {
  if (item == nullptr) return true;  // nothing to remember
  const size_t mask = table.size() - 1;
  size_t i = static_cast<size_t>(((reinterpret_cast<uintptr_t>(item) >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (table[i] != nullptr) {
    if (table[i] == item) return false;
    i = (i + 1) & mask;
  }
  table[i] = item;
  return true;
}

bool TagIs(const std::string& tag, std::string_view name) { return std::string_view(tag) == name; }
}  // namespace

void GameManager::FreezeStuffAround() {
  const PlayerController* character = player.get();
  if (character != nullptr) {
    const engine::GameObject* drivenCar = InTheCar ? ObjectOf(carToDrive.get()) : nullptr;
    const HeliController* heli = heliToDrive.get();
    // A helicopter is flown when the player is in a vehicle that is neither a car nor a plane.
    const bool flyingHeli = InTheCar && heli != nullptr && drivenCar == nullptr && !planeToDrive;
    const std::vector<engine::Collider*> around =
        engine::Physics::OverlapSphere(character->transform()->position(), kFreezeReach);
    // At most one entry per collider besides those already held.
    std::vector<const void*> held = SeenTable(frozenRBs.size() + around.size());
    std::vector<const void*> stopped = SeenTable(frozenPeeps.size() + around.size());
    for (const engine::Ref<engine::Rigidbody>& body : frozenRBs) FirstSight(held, body.get());
    for (const engine::Ref<ManAI>& person : frozenPeeps) FirstSight(stopped, person.get());
    frozenRBs.reserve(frozenRBs.size() + around.size() / 2);
    RBForces.reserve(frozenRBs.capacity());
    RBWasKinematic.reserve(frozenRBs.capacity());

    for (size_t i = 0; i < around.size(); ++i) {
      if (i + 2 * kFetchAhead < around.size()) __builtin_prefetch(around[i + 2 * kFetchAhead]);
      if (i + kFetchAhead < around.size() && around[i + kFetchAhead] != nullptr) {
        __builtin_prefetch(&around[i + kFetchAhead]->gameObject()->tag);
      }
      engine::Collider* collider = around[i];
      if (collider == nullptr) continue;
      const std::string& tag = collider->gameObject()->tag;
      engine::Rigidbody* body = nullptr;
      if (TagIs(tag, "PPL")) {
        ManAI* person = collider->GetComponent<ManAI>();
        if (person != nullptr && FirstSight(stopped, person)) {
          person->Freeze();
          frozenPeeps.emplace_back(person);
        }
        continue;
      }
      if (TagIs(tag, "NPC")) {
        // A ragdoll part: a person knocked flying hangs in the air.
        body = collider->GetComponent<engine::Rigidbody>();
      } else if (TagIs(tag, "Car")) {
        engine::Transform* parent = collider->transform()->parent();
        if (parent == nullptr) continue;
        if (auto* carBody = parent->gameObject()->GetComponent<engine::Rigidbody>()) {
          if (parent->gameObject() != drivenCar) body = carBody;
          // A driver already off (a culled car) is not ours to switch on later.
          if (auto* driver = parent->gameObject()->GetComponent<FollowAI>(); driver != nullptr && driver->enabled()) {
            driver->SetEnabled(false);
            frozenAiCars.emplace_back(driver);
          }
        } else if (!InTheCar || (flyingHeli && !collider->transform()->IsChildOf(heli->transform()))) {
          body = collider->GetComponent<engine::Rigidbody>();
        }
      }
      // Each body once, however many of its colliders are in reach: a second entry would
      // store the stopped velocity.
      if (body == nullptr || !FirstSight(held, body)) continue;
      RBForces.push_back(body->velocity());
      RBWasKinematic.push_back(body->isKinematic());
      body->SetIsKinematic(true);
      frozenRBs.emplace_back(body);
    }
  }
  if (FxManager* fx = FxManager::Instance()) {
    fx->powerActive = true;
    fx->IsUsingFreezePow = true;
    fx->powRefillTime = fx->freezePowDrainTime;
  }
  if (UIManager* ui = UIManager::Instance()) ui->HighlightPowBtn(ui->freezeBtn.get(), true);
}

void GameManager::UnFreezeRBs() {
  if (FxManager* fx = FxManager::Instance()) {
    fx->powerActive = false;
    fx->IsUsingFreezePow = false;
  }
  if (UIManager* ui = UIManager::Instance()) {
    // The "POWER ON!" caption goes with the power, as it does when slow motion ends.
    ui->HighlightPowBtn(ui->freezeBtn.get(), false);
    if (engine::Image* button = ui->freezeBtn.get()) button->color = kIdlePowerButton;
  }
  for (size_t i = 0; i < frozenRBs.size(); ++i) {
    engine::Rigidbody* body = frozenRBs[i].get();
    if (body == nullptr) {
      engine::Log::Info("Null");  // gone while frozen (a blast, an unloaded chunk)
      continue;
    }
    const bool wasKinematic = i < RBWasKinematic.size() && RBWasKinematic[i];
    body->SetIsKinematic(wasKinematic);
    if (!wasKinematic && i < RBForces.size()) body->SetVelocity(RBForces[i]);
  }
  frozenRBs.clear();
  RBForces.clear();
  RBWasKinematic.clear();

  for (const engine::Ref<ManAI>& person : frozenPeeps) {
    if (ManAI* alive = person.get()) alive->UnFreeze();
  }
  frozenPeeps.clear();

  const engine::GameObject* drivenCar = InTheCar ? ObjectOf(carToDrive.get()) : nullptr;
  for (const engine::Ref<FollowAI>& driver : frozenAiCars) {
    FollowAI* alive = driver.get();
    if (alive != nullptr && alive->gameObject() != drivenCar) alive->SetEnabled(true);
  }
  frozenAiCars.clear();
}

}  // namespace game

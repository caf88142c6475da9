// The freeze power of the second character: bodies, people and computer drivers within
// 300 m stop until the power runs out, then carry on as they were.

#include <algorithm>
#include <unordered_set>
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

/// The vehicle root a car input belongs to, or null.
const engine::GameObject* ObjectOf(const engine::Component* component) {
  return component != nullptr ? component->gameObject() : nullptr;
}
}  // namespace

void GameManager::FreezeStuffAround() {
  const PlayerController* character = player.get();
  if (character != nullptr) {
    const engine::GameObject* drivenCar = InTheCar ? ObjectOf(carToDrive.get()) : nullptr;
    const HeliController* heli = heliToDrive.get();
    // A helicopter is flown when the player is in a vehicle that is neither a car nor a plane.
    const bool flyingHeli = InTheCar && heli != nullptr && drivenCar == nullptr && !planeToDrive;
    std::unordered_set<const engine::Rigidbody*> held;
    std::unordered_set<const ManAI*> stopped;
    for (const engine::Ref<engine::Rigidbody>& body : frozenRBs) held.insert(body.get());
    for (const engine::Ref<ManAI>& person : frozenPeeps) stopped.insert(person.get());

    const std::vector<engine::Collider*> around =
        engine::Physics::OverlapSphere(character->transform()->position(), kFreezeReach);
    held.reserve(frozenRBs.size() + around.size());
    stopped.reserve(frozenPeeps.size() + around.size());
    for (engine::Collider* collider : around) {
      if (collider == nullptr) continue;
      const std::string& tag = collider->gameObject()->tag;
      engine::Rigidbody* body = nullptr;
      if (tag == "PPL") {
        ManAI* person = collider->GetComponent<ManAI>();
        if (person != nullptr && stopped.insert(person).second) {
          person->Freeze();
          frozenPeeps.emplace_back(person);
        }
        continue;
      }
      if (tag == "NPC") {
        // A ragdoll part: a person knocked flying hangs in the air.
        body = collider->GetComponent<engine::Rigidbody>();
      } else if (tag == "Car") {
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
      if (body == nullptr || !held.insert(body).second) continue;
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

#pragma once
// The city's traffic switched off, for city tests about something else: the driven
// sedans, the parked sedan and the agent car would only slow every physics step down
// and get in the way of the cars a test drives.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/city/ai_manager.h"
#include "game/city/car_culler.h"
#include "game/city/car_spawner.h"
#include "game/city/vehicle_linear_movement.h"
#include "game/vehicles/vehicle_parent.h"

namespace game::testing {

/// Switches every traffic spawner, traffic and parked sedan (with its low-detail proxy),
/// car culler and the agent car off, and drops the driven cars from the population's list.
inline void SwitchTrafficOff() {
  engine::Scene* scene = engine::Engine::Current().activeScene();
  if (scene == nullptr) return;
  const std::vector<engine::GameObject*> roots = scene->GetRootGameObjects();
  for (engine::GameObject* root : roots) {
    const std::string_view name = root->name;
    const bool traffic = name.starts_with("TrafficSedan") || name.starts_with("30ParkedSedan") || name == "AgentCar";
    // A culled car's low-detail proxy drives on as a body of its own.
    const bool proxy = root->GetComponent<VehicleLinearMovement>() != nullptr;
    if (VehicleParent* vehicle = traffic ? root->GetComponent<VehicleParent>() : nullptr) {
      vehicle->PauseCulling();  // its culling would switch a driven car back on
      if (engine::GameObject* lod = vehicle->carLod.get()) lod->SetActive(false);
    }
    if (traffic || proxy || root->GetComponent<CarSpawner>() != nullptr || root->GetComponent<CarCuller>() != nullptr) {
      root->SetActive(false);
    }
  }
  if (AIManager* population = AIManager::Instance()) population->aiCars.clear();
}

}  // namespace game::testing

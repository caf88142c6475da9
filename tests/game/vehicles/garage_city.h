#pragma once
// The booted city with its two garages and the car dealer, traffic and people off, and
// helpers to place sedans with a garage id and to start the city again.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/save/bank.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/car_dealer.h"
#include "game/vehicles/garage.h"
#include "game/vehicles/garage_point.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {

inline constexpr double kGarageTick = 0.02;

struct GarageCity {
  engine::testing::Harness h;
  GameManager* hub = nullptr;

  GarageCity() {
    RegisterBuild(h.engine());
    Start();
  }

  /// Loads the city (again); `beforeFirstFrame` runs between its building and its first frame.
  void Start(const std::function<void()>& beforeFirstFrame = {}) {
    h.engine().LoadSceneNow(kCitySceneIndex);
    if (beforeFirstFrame) beforeFirstFrame();
    h.Step(1, kGarageTick);
    hub = GameManager::Instance();
    if (AIManager* population = AIManager::Instance()) population->CancelInvoke();
    for (engine::GameObject* person : engine::GameObject::FindGameObjectsWithTag("PPL")) person->SetActive(false);
    SwitchTrafficOff();
    Wait(2.0);
  }
  void Wait(double seconds) { h.StepSeconds(seconds, kGarageTick); }

  Garage& GarageNo(int id) { return *engine::GameObject::Find("Garage " + std::to_string(id))->GetComponent<Garage>(); }
  CarDealer& Dealer() { return *engine::GameObject::Find("CarDealer")->GetComponent<CarDealer>(); }
  /// Where garage `id` puts its car.
  engine::Vector3 Spot(int id) { return GarageNo(id).GetComponentInChildren<GaragePoint>(true)->transform()->position(); }

  /// A sedan standing at `at`, as garage car `id`.
  VehicleParent& Car(engine::Vector3 at, int id) {
    engine::GameObject* object = engine::Instantiate(vehicle_templates::kSedan, at, engine::Quaternion::identity());
    auto* vp = object->GetComponent<VehicleParent>();
    vp->id = id;
    vp->PauseCulling();
    return *vp;
  }
  /// The car's body collider, the one tagged "Car".
  static engine::Collider& Body(VehicleParent& car) {
    return *car.transform()->Find("Body")->gameObject()->GetComponent<engine::BoxCollider>();
  }
  /// Vehicles within `radius` of `at`.
  int CarsNear(engine::Vector3 at, float radius) {
    int n = 0;
    for (engine::GameObject* root : h.engine().activeScene()->GetRootGameObjects()) {
      if (root->GetComponent<VehicleParent>() != nullptr && (root->transform()->position() - at).magnitude() < radius) ++n;
    }
    return n;
  }
  VehicleParent* CarNear(engine::Vector3 at, float radius) {
    for (engine::GameObject* root : h.engine().activeScene()->GetRootGameObjects()) {
      auto* vp = root->GetComponent<VehicleParent>();
      if (vp != nullptr && (root->transform()->position() - at).magnitude() < radius) return vp;
    }
    return nullptr;
  }
  /// Makes `car` the one the player drives.
  void Drive(VehicleParent& car) {
    hub->carToDrive = car.GetComponent<MobileInputGet>();
    hub->InTheCar = true;
  }
  bool LogHas(std::string_view part) const {
    for (const auto& line : h.logLines()) {
      if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace game::testing

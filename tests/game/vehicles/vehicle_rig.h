#pragma once
// A small world for the vehicle physics on the harness: a flat ground (a road surface),
// the vehicle templates, and helpers to place vehicles and step the simulation. No hub,
// display or managers: the vehicles must run without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/engine_sound_link.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/ground_surface_instance.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/vehicle_step_order.h"
#include "game/vehicles/wheel.h"

namespace game::testing {

inline constexpr double kStep = 0.02;

/// Which wheels may probe in each physics step, read just before the probes run.
class ProbeWatch : public engine::Component {
 public:
  static constexpr int kExecutionOrder = vehicle_order::kRoot + 5;
  engine::Ref<VehicleParent> vp;
  std::vector<std::vector<bool>> steps;
  void FixedUpdate() override {
    std::vector<bool> now;
    for (const auto& w : vp->wheels) now.push_back(w->getContact);
    steps.push_back(now);
  }
  /// Steps (of those recorded) in which wheel `i` probed.
  int Turns(size_t i) const {
    int n = 0;
    for (const auto& step : steps) n += i < step.size() && step[i] ? 1 : 0;
    return n;
  }
};

struct VehicleRig {
  engine::testing::Harness h;
  engine::GameObject* ground = nullptr;

  VehicleRig() {
    vehicle_templates::Register(h.engine());
    ground = Block("Ground", engine::Vector3(0, -0.5f, 0), engine::Vector3(600, 1, 600));
    auto* surface = ground->AddComponent<GroundSurfaceInstance>();
    surface->surfaceType = 0;
    surface->friction = 1.0f;
  }

  /// A manager of the city on an object of its own (its Instance is set as it wakes).
  template <class T>
  T* Manager(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }

  /// A static box.
  engine::GameObject* Block(const std::string& name, engine::Vector3 centre, engine::Vector3 size) {
    engine::GameObject* box = engine::GameObject::Create(name);
    box->transform()->SetPosition(centre);
    box->transform()->SetLocalScale(size);
    box->AddComponent<engine::BoxCollider>();
    return box;
  }

  /// A vehicle from its template, started and settled for `settle` seconds.
  VehicleParent* Spawn(const char* vehicle, engine::Vector3 at, float yaw = 0.0f, double settle = 1.0) {
    engine::GameObject* object = engine::Instantiate(vehicle, at, engine::Quaternion::Euler(0, yaw, 0));
    if (object == nullptr) return nullptr;
    h.Step(1, kStep);
    Run(settle);
    return object->GetComponent<VehicleParent>();
  }

  /// Keeps the engine's own hum: the engine-sound link, switched off before its first
  /// frame, never takes it over.
  static void KeepBuiltInEngineSound(engine::GameObject& vehicle) {
    for (auto* link : vehicle.GetComponentsInChildren<EngineSoundLink>()) link->SetEnabled(false);
  }

  void Run(double seconds) { h.StepSeconds(seconds, kStep); }
  void Steps(int n) { h.Step(n, kStep); }

  static GearboxTransmission* Gearbox(const VehicleParent& vp) {
    engine::Transform* t = vp.transform()->Find("Transmission");
    return t != nullptr ? t->gameObject()->GetComponent<GearboxTransmission>() : nullptr;
  }
  static GasMotor* Engine(const VehicleParent& vp) { return dynamic_cast<GasMotor*>(vp.engine.get()); }
  static Wheel* WheelAt(const VehicleParent& vp, size_t i) { return i < vp.wheels.size() ? vp.wheels[i].get() : nullptr; }
  static Suspension* SuspensionOf(const Wheel& w) { return w.suspensionParent.get(); }

  /// Throttle `accel` until the car moves at `speed` m/s forward (or `limit` s pass).
  void DriveUpTo(VehicleParent& car, float speed, double limit = 10.0) {
    for (double t = 0; t < limit && car.localVelocity.z < speed; t += kStep) {
      car.SetAccel(1.0f);
      car.SetBrake(0.0f);
      Steps(1);
    }
    car.SetAccel(0.0f);
  }
  /// Holds about `speed` m/s for `seconds`.
  void Cruise(VehicleParent& car, float speed, double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
      const float error = speed - car.localVelocity.z;
      car.SetAccel(error > 0.0f ? std::min(1.0f, error) : 0.0f);
      car.SetBrake(error < -1.0f ? 0.3f : 0.0f);
      Steps(1);
    }
    car.SetAccel(0.0f);
    car.SetBrake(0.0f);
  }
};

}  // namespace game::testing

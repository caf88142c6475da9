#pragma once
// A small world for the vehicle physics on the harness: a flat ground (a road surface),
// the vehicle templates, and helpers to place vehicles and step the simulation. No hub,
// display or managers: the vehicles must run without them.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/drive_force.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/ground_surface_instance.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game::testing {

inline constexpr double kStep = 0.02;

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

  void Run(double seconds) { h.StepSeconds(seconds, kStep); }
  void Steps(int n) { h.Step(n, kStep); }

  static GearboxTransmission* Gearbox(const VehicleParent& vp) {
    engine::Transform* t = vp.transform()->Find("Transmission");
    return t != nullptr ? t->gameObject()->GetComponent<GearboxTransmission>() : nullptr;
  }
  static GasMotor* Engine(const VehicleParent& vp) { return dynamic_cast<GasMotor*>(vp.engine.get()); }
  static Wheel* WheelAt(const VehicleParent& vp, size_t i) { return i < vp.wheels.size() ? vp.wheels[i].get() : nullptr; }
  static Suspension* SuspensionOf(const Wheel& w) { return w.suspensionParent.get(); }
};

}  // namespace game::testing

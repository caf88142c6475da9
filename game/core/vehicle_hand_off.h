#pragma once
// The vehicle hand-off, written once for the city's hub and the match's manager: getting
// into and out of cars, helicopters and planes, bailing out, carrying the hidden character
// with the vehicle, and the driving modes the display switches (stunts, hover height, the
// taxi job). What differs between the two is the side `S`: which hub holds the state, which
// character rides, which display and sounds serve it, and the few steps only the city takes.
//
// A side provides:
//   using Hub;                        the hub with carToDrive, heliToDrive, planeToDrive, InTheCar,
//                                     carCam, heliCam, planeCam, hoverWheels, carLastVelocity,
//                                     carExitDist, crazyTaxi, UnlimitedNos and handedOff_
//   kCityExtras                       the city's own steps: the car camera put at the character,
//                                     culling paused and resumed, a traffic driver moved to the
//                                     passenger seat and back, the taxi music, a slow car stopped
//   kLogExitVelocity                  a bail-out writes the exit velocity to the log
//   Body(hub), ShowBody(hub, on), ResetFov(hub), FaceYaw(hub, yaw), Bail(hub, launch)
//   Carried(hub)                      whether the hidden character is carried this step
//   CarDisplay(car, vehicle), HoverDisplay(hover), TaxiDisplay(), HeliDisplay(), PlaneDisplay(),
//   FootDisplay(), PlaneExitDisplay(), ShowDriveButton(on), StuntDisplay(stunt, on), ClearStunts()
//   StopDrivingMusic(), StartTaxiMusic()

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/city/ai_manager.h"
#include "game/city/crazy_taxi.h"
#include "game/city/follow_ai.h"
#include "game/city/taxi_fx.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/camera_control.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/flip_control.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/vehicles/wheel.h"

namespace game {

template <class S>
class VehicleHandOff {
 public:
  using Hub = typename S::Hub;
  using Vector3 = engine::Vector3;

  /// Speed (m/s) at or below which a car left behind stops dead (city only).
  static constexpr float kStopSpeed = 10.0f;
  /// A character put down lower than this is lifted by kExitLift.
  static constexpr float kLowExit = 2.0f;
  static constexpr float kExitLift = 1.5f;
  /// How far to the left the character leaves a helicopter or a plane.
  static constexpr float kAircraftExitDist = 2.0f;
  /// Speed along the vehicle handed to a character that bails out, and the ragdoll's share.
  static constexpr float kBailSpeed = 9.0f;
  static constexpr float kRagdollLaunch = 5.0f;

  // The toggles of the drive button: out when in, else in (nothing with no vehicle at hand).
  static void EnterOrExitCar(Hub& hub) {
    if (hub.InTheCar) {
      ExitCar(hub);
      return;
    }
    if (!hub.carToDrive || !hub.carToDrive->vp) {
      // The car at hand is gone (a destroyed car sends its door no exit).
      hub.carToDrive = nullptr;
      S::ShowDriveButton(false);
      return;
    }
    EnterCar(hub);
    S::ResetFov(hub);
  }

  static void EnterExitHeli(Hub& hub) {
    if (hub.InTheCar) {
      ExitHeli(hub);
      return;
    }
    if (!hub.heliToDrive) {
      S::ShowDriveButton(false);
      return;
    }
    EnterHeli(hub);
    S::ResetFov(hub);
  }

  static void EnterExitPlane(Hub& hub) {
    if (hub.InTheCar) {
      ExitPlane(hub);
      return;
    }
    if (!hub.planeToDrive) {
      S::ShowDriveButton(false);
      return;
    }
    EnterPlane(hub);
    S::ResetFov(hub);
  }

  static void EnterCar(Hub& hub) {
    MobileInputGet* car = hub.carToDrive.get();
    VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
    if (vehicle == nullptr) return;
    hub.InTheCar = true;
    hub.handedOff_ = true;
    hub.heliToDrive = nullptr;
    hub.planeToDrive = nullptr;

    car->SetEnabled(true);
    car->ShowDriver(true);
    StuntDetect* stunt = car->template GetComponent<StuntDetect>();
    if (FollowAI* driver = car->template GetComponent<FollowAI>()) {
      driver->SetEnabled(false);
      Enable(stunt, true);
    } else {
      EnableCarScripts(hub, true);
    }
    Enable(car->template GetComponent<VehicleBalance>(), true);

    if (CameraControl* camera = hub.carCam.get()) {
      camera->SetTargets(car->transform(), car->firstPresonViewTarget.get());
      camera->gameObject()->SetActive(true);
      if constexpr (S::kCityExtras) {
        if (const engine::Transform* body = S::Body(hub)) {
          camera->transform()->SetPositionAndRotation(body->position(), body->rotation());
        }
      }
    }
    S::ShowBody(hub, false);
    if (GasMotor* gas = dynamic_cast<GasMotor*>(vehicle->engine.get()); gas != nullptr && hub.UnlimitedNos) gas->boost = 1.0f;
    S::CarDisplay(*car, *vehicle);

    if constexpr (S::kCityExtras) {
      vehicle->PauseCulling();
      if (vehicle->IsNPC) {
        // The computer driver moves over to the passenger seat.
        vehicle->ShowPassenger(true);
        vehicle->ShowDriver(false);
      }
    }

    if (HoverMotor* hover = dynamic_cast<HoverMotor*>(vehicle->engine.get())) {
      hub.hoverWheels = hover->wheels;
      S::HoverDisplay(*hover);
      return;
    }

    if (vehicle->crazyTaxi) {
      S::TaxiDisplay();
      if constexpr (S::kCityExtras) S::StartTaxiMusic();
      if (CrazyTaxi* taxi = hub.crazyTaxi.get()) taxi->taxiRB = vehicle->rb;
      SpawnTaxiRiders(hub);
    }
  }

  static void ExitCar(Hub& hub) {
    MobileInputGet* car = hub.carToDrive.get();
    VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
    if (vehicle == nullptr) {
      if (hub.InTheCar) LeaveLostVehicle(hub);
      return;
    }
    hub.InTheCar = false;
    hub.handedOff_ = false;
    car->SetEnabled(false);
    car->ShowDriver(false);
    car->useAccelerometer = false;
    car->ResetAccelerometerInput();
    car->ResetDriveInput();

    if (FollowAI* driver = car->template GetComponent<FollowAI>()) {
      driver->SetEnabled(true);
    } else {
      EnableCarScripts(hub, false);
    }
    Enable(car->template GetComponent<VehicleBalance>(), false);

    if (CameraControl* camera = hub.carCam.get()) {
      camera->target = nullptr;
      camera->gameObject()->SetActive(false);
    }
    if (StuntDetect* stunt = car->template GetComponent<StuntDetect>()) {
      stunt->ResetScore();
      stunt->SetEnabled(false);
    }
    Enable(car->template GetComponent<FlipControl>(), false);
    S::ClearStunts();
    S::FootDisplay();
    ResetPopulationDistances();

    const engine::Transform* body = vehicle->transform();
    PlaceCharacterBeside(hub, body->position() - body->right() * vehicle->exitDist, body->eulerAngles().y);
    S::StopDrivingMusic();

    if (vehicle->crazyTaxi) {
      if (CrazyTaxi* taxi = hub.crazyTaxi.get()) {
        taxi->RemoveRiders();
        taxi->streak = 0;
      }
      if (TaxiFx* fittings = vehicle->template GetComponent<TaxiFx>()) fittings->PlayerLeft();
    }
    engine::Rigidbody* rb = vehicle->rb.get();
    hub.carLastVelocity = body->forward() * kBailSpeed + (rb != nullptr ? rb->velocity() : Vector3::zero());
    hub.carExitDist = vehicle->exitDist;

    if constexpr (S::kCityExtras) {
      vehicle->ResumeCulling();
      if (vehicle->IsNPC) {
        vehicle->ShowDriver(true);
        vehicle->ShowPassenger(false);
      }
      if (rb != nullptr && vehicle->velMag <= kStopSpeed) rb->SetVelocity(Vector3::zero());
    }
    hub.carToDrive = nullptr;
    hub.hoverWheels.clear();
  }

  /// The driven car's driving assistant on or off.
  static void EnableCarScripts(Hub& hub, bool active) {
    const MobileInputGet* car = hub.carToDrive.get();
    if (car == nullptr) return;
    Enable(car->template GetComponent<VehicleAssist>(), active);
  }

  /// Every live hover point of the driven hover car floats at `h`.
  static void SetHoverHeight(Hub& hub, float h) {
    if (!hub.InTheCar || !hub.carToDrive) return;
    for (const auto& point : hub.hoverWheels) {
      if (HoverWheel* wheel = point.get()) wheel->hoverDistance = h;
    }
  }

  /// Stunt mode on the driven car toggled; whether it is on (false with no car).
  static bool ActivateStunts(Hub& hub) {
    MobileInputGet* car = hub.carToDrive.get();
    if (!hub.InTheCar || car == nullptr) return false;
    car->useAccelerometer = !car->useAccelerometer;
    StuntDetect* stunt = car->template GetComponent<StuntDetect>();
    FlipControl* flip = car->template GetComponent<FlipControl>();
    if (car->useAccelerometer) {
      S::StuntDisplay(stunt, true);
      if (flip != nullptr) {
        flip->SetEnabled(true);
        flip->EnabeRC(false);
      }
      Enable(stunt, true);
    } else {
      car->ResetAccelerometerInput();
      if (flip != nullptr) {
        flip->SetEnabled(false);
        flip->EnabeRC(true);
      }
      if (stunt != nullptr) {
        stunt->SetEnabled(false);
        stunt->drifting = false;
        stunt->dejaVu = false;
      }
      S::StuntDisplay(nullptr, false);
    }
    return car->useAccelerometer;
  }

  /// The taxi job places its riders; nothing on a map without one.
  static void SpawnTaxiRiders(Hub& hub) {
    CrazyTaxi* taxi = hub.crazyTaxi.get();
    if (taxi == nullptr) return;
    taxi->SetEnabled(true);
    taxi->SpawnRiders();
  }

  static void EnterHeli(Hub& hub) {
    HeliController* heli = hub.heliToDrive.get();
    if (heli == nullptr) return;
    hub.InTheCar = true;
    hub.handedOff_ = true;
    hub.carToDrive = nullptr;
    hub.planeToDrive = nullptr;
    heli->EnableControls = true;
    if (CameraSmoothFollow* camera = hub.heliCam.get()) {
      camera->target = heli->camTarget;
      camera->gameObject()->SetActive(true);
      if (const engine::Transform* point = heli->camTarget.get()) {
        camera->transform()->SetPositionAndRotation(point->position(), point->rotation());
      }
    }
    S::ShowBody(hub, false);
    S::HeliDisplay();
  }

  static void ExitHeli(Hub& hub) {
    HeliController* heli = hub.heliToDrive.get();
    if (heli == nullptr) {
      if (hub.InTheCar) LeaveLostVehicle(hub);
      return;
    }
    hub.InTheCar = false;
    hub.handedOff_ = false;
    heli->EnableControls = false;
    Show(hub.heliCam, false);
    S::FootDisplay();
    ResetPopulationDistances();
    const engine::Transform* body = heli->transform();
    PlaceCharacterBeside(hub, body->position() - body->right() * kAircraftExitDist, body->eulerAngles().y);
    hub.heliToDrive = nullptr;
  }

  static void EnterPlane(Hub& hub) {
    engine::Transform* plane = hub.planeToDrive.get();
    if (plane == nullptr) return;
    hub.InTheCar = true;
    hub.handedOff_ = true;
    hub.carToDrive = nullptr;
    hub.heliToDrive = nullptr;
    if (AviroControls* flight = plane->gameObject()->template GetComponent<AviroControls>()) flight->ActivatePlane(true);
    Show(hub.planeCam, true);
    S::PlaneDisplay();
    S::ShowBody(hub, false);
  }

  static void ExitPlane(Hub& hub) {
    engine::Transform* plane = hub.planeToDrive.get();
    if (plane == nullptr) {
      if (hub.InTheCar) LeaveLostVehicle(hub);
      return;
    }
    hub.InTheCar = false;
    hub.handedOff_ = false;
    if (AviroControls* flight = plane->gameObject()->template GetComponent<AviroControls>()) flight->ActivatePlane(false);
    Show(hub.planeCam, false);
    // The character faces away from the plane's nose.
    PlaceCharacterBeside(hub, plane->position() - plane->right() * kAircraftExitDist, plane->eulerAngles().y - 180.0f);
    hub.planeToDrive = nullptr;
    S::FootDisplay();
    S::PlaneExitDisplay();
  }

  /// Bails out of the vehicle being driven: out, then thrown as a ragdoll.
  static void JumpFromVehicle(Hub& hub) {
    if (!hub.InTheCar) return;
    if (hub.carToDrive) {
      ExitCar(hub);
    } else if (const HeliController* heli = hub.heliToDrive.get()) {
      hub.carLastVelocity = heli->transform()->forward() * kBailSpeed;
      hub.carExitDist = 1.0f;
      ExitHeli(hub);
    } else if (const engine::Transform* plane = hub.planeToDrive.get()) {
      hub.carLastVelocity = -plane->forward() * kBailSpeed;
      hub.carExitDist = 0.0f;
      ExitPlane(hub);
    } else {
      // Nothing left to bail out of: the player is simply back on foot.
      LeaveLostVehicle(hub);
      return;
    }
    if constexpr (S::kLogExitVelocity) {
      const Vector3 v = hub.carLastVelocity;
      engine::Log::Info("Exit velocity: (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                        std::to_string(v.z) + ")");
    }
    S::Bail(hub, hub.carLastVelocity * kRagdollLaunch);
  }

  /// Each physics step: the hidden character rides with the vehicle it is in.
  static void Carry(Hub& hub) {
    if (!hub.InTheCar || !S::Carried(hub)) return;
    if (!hub.carToDrive && !hub.heliToDrive && !hub.planeToDrive) {
      LeaveLostVehicle(hub);
      return;
    }
    engine::Transform* body = S::Body(hub);
    // Only the hidden character rides along; a shown one (a bail-out) stays where it is.
    if (body == nullptr || body->gameObject()->activeSelf()) return;
    if (const MobileInputGet* car = hub.carToDrive.get()) {
      body->SetPositionAndRotation(car->transform()->position(), car->transform()->rotation());
    } else if (const HeliController* heli = hub.heliToDrive.get()) {
      body->SetPositionAndRotation(heli->transform()->position(), heli->transform()->rotation());
    } else if (const engine::Transform* plane = hub.planeToDrive.get()) {
      body->SetPositionAndRotation(plane->position(),
                                   engine::Quaternion::Euler(0.0f, plane->eulerAngles().y - 180.0f, 0.0f));
    }
  }

  /// The vehicle the player is in went away: back on foot where he was carried.
  static void LeaveLostVehicle(Hub& hub) {
    engine::Log::Warning("GameManager: the vehicle the player was in is gone; back on foot");
    hub.InTheCar = false;
    hub.handedOff_ = false;
    hub.carToDrive = nullptr;
    hub.heliToDrive = nullptr;
    hub.planeToDrive = nullptr;
    hub.hoverWheels.clear();
    if (CameraControl* camera = hub.carCam.get()) {
      camera->target = nullptr;
      camera->gameObject()->SetActive(false);
    }
    Show(hub.heliCam, false);
    Show(hub.planeCam, false);
    S::ClearStunts();
    S::FootDisplay();
    ResetPopulationDistances();
    S::StopDrivingMusic();
    if (const engine::Transform* body = S::Body(hub)) PlaceCharacterBeside(hub, body->position(), body->eulerAngles().y);
  }

 private:
  template <class T>
  static void Enable(T* component, bool on) {
    if (component != nullptr) component->SetEnabled(on);
  }

  template <class T>
  static void Show(const engine::Ref<T>& component, bool show) {
    if (T* c = component.get()) c->gameObject()->SetActive(show);
  }

  static void ResetPopulationDistances() {
    if (AIManager* population = AIManager::Instance()) population->ResetDist();
  }

  /// Shows the character at `position` facing `yaw` (raised when low), with the on-foot view.
  static void PlaceCharacterBeside(Hub& hub, Vector3 position, float yaw) {
    engine::Transform* body = S::Body(hub);
    if (body == nullptr) return;
    if (position.y < kLowExit) position.y += kExitLift;
    // Upright whatever the vehicle's tilt: the walker stands on its feet.
    body->SetPositionAndRotation(position, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    S::FaceYaw(hub, yaw);
    S::ShowBody(hub, true);
  }
};

}  // namespace game

// The hub's vehicle hand-off: getting into and out of cars, helicopters and planes, bailing
// out, carrying the hidden character with the vehicle, and the driving modes the display
// switches (stunts, hover height, the taxi job).

#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "game/city/ai_manager.h"
#include "game/city/crazy_taxi.h"
#include "game/city/follow_ai.h"
#include "game/city/taxi_fx.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/look.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/flip_control.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_balance.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {

using engine::Vector3;

/// Speed (m/s) at or below which a car left behind stops dead.
constexpr float kStopSpeed = 10.0f;
/// A character put down lower than this is lifted by kExitLift.
constexpr float kLowExit = 2.0f;
constexpr float kExitLift = 1.5f;
/// How far to the left the character leaves a helicopter or a plane.
constexpr float kAircraftExitDist = 2.0f;
/// Speed along the vehicle handed to a character that bails out, and the ragdoll's share.
constexpr float kBailSpeed = 9.0f;
constexpr float kRagdollLaunch = 5.0f;
constexpr float kCarResetDelay = 3.0f;

void Show(engine::GameObject* object, bool show) {
  if (object != nullptr) object->SetActive(show);
}

void Show(const engine::Ref<engine::GameObject>& object, bool show) { Show(object.get(), show); }

template <class T>
void Show(const engine::Ref<T>& component, bool show) {
  if (T* c = component.get()) c->gameObject()->SetActive(show);
}

template <class T>
void Enable(T* component, bool on) {
  if (component != nullptr) component->SetEnabled(on);
}

void StopMusic(engine::AudioSource* music) {
  if (music != nullptr && music->isPlaying()) music->Stop();
}

/// The drift and taxi music end when the player leaves.
void StopDrivingMusic() {
  if (AudioManager* audio = AudioManager::Instance()) {
    StopMusic(audio->driftMusic.get());
    StopMusic(audio->crazyTaxiMusic.get());
  }
}

/// Clears the display's stunt link and texts.
void ClearStuntDisplay(UIManager& ui) {
  ui.stunter = nullptr;
  if (engine::Text* text = ui.stuntTxt.get()) text->SetText("");
  if (engine::Text* text = ui.stuntScoreText.get()) text->SetText("");
}

/// The crosshairs are for aiming on foot.
void ShowCrosshairs(UIManager& ui, bool show) {
  if (engine::GameObject* dot = ui.ch_dot.get()) {
    if (engine::Transform* group = dot->transform()->parent()) group->gameObject()->SetActive(show);
  }
}

/// The on-foot display back, every vehicle panel away.
void ShowOnFootDisplay(UIManager& ui) {
  ShowCrosshairs(ui, true);
  Show(ui.CarControls, false);
  Show(ui.HeliControls, false);
  Show(ui.planeControls, false);
  Show(ui.heightSlider, false);
  Show(ui.jumpOutCarBtn, false);
  Show(ui.FPSControls, true);
  ui.ShowDriveButton(false);
  ui.CancelInvoke("ShowCarReset");
  Show(ui.carResetBtn, false);
}

void ResetPopulationDistances() {
  if (AIManager* population = AIManager::Instance()) population->ResetDist();
}

}  // namespace

// ---------------------------------------------------------------------------
// The toggles

void GameManager::EnterOrExitCar() {
  if (InTheCar) {
    ExitCar();
    return;
  }
  if (!carToDrive || !carToDrive->vp) {
    // The car at hand is gone (a destroyed car sends its door no exit).
    carToDrive = nullptr;
    if (UIManager* ui = UIManager::Instance()) ui->ShowDriveButton(false);
    return;
  }
  EnterCar();
  if (PlayerController* character = player.get()) character->ResetFov();
}

void GameManager::EnterExitHeli() {
  if (InTheCar) {
    ExitHeli();
    return;
  }
  if (!heliToDrive) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowDriveButton(false);
    return;
  }
  EnterHeli();
  if (PlayerController* character = player.get()) character->ResetFov();
}

void GameManager::EnterExitPlane() {
  if (InTheCar) {
    ExitPlane();
    return;
  }
  if (!planeToDrive) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowDriveButton(false);
    return;
  }
  EnterPlane();
  if (PlayerController* character = player.get()) character->ResetFov();
}

// ---------------------------------------------------------------------------
// Cars

void GameManager::EnterCar() {
  MobileInputGet* car = carToDrive.get();
  VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
  if (vehicle == nullptr) return;
  InTheCar = true;
  handedOff_ = true;
  heliToDrive = nullptr;
  planeToDrive = nullptr;

  car->SetEnabled(true);
  car->ShowDriver(true);
  StuntDetect* stunt = car->GetComponent<StuntDetect>();
  if (FollowAI* driver = car->GetComponent<FollowAI>()) {
    driver->SetEnabled(false);
    Enable(stunt, true);
  } else {
    EnableCarScripts(true);
  }
  Enable(car->GetComponent<VehicleBalance>(), true);

  PlayerController* character = player.get();
  if (CameraControl* camera = carCam.get()) {
    camera->SetTargets(car->transform(), car->firstPresonViewTarget.get());
    camera->gameObject()->SetActive(true);
    if (character != nullptr) {
      camera->transform()->SetPositionAndRotation(character->transform()->position(), character->transform()->rotation());
    }
  }
  if (character != nullptr) character->gameObject()->SetActive(false);

  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) {
    Show(ui->CarControls, true);
    Show(ui->FPSControls, false);
    Show(ui->sleepBtn, false);
    Show(ui->PlayMG_Btn, false);
    Show(ui->jumpOutCarBtn, true);
    ShowCrosshairs(*ui, false);
    ui->Invoke("ShowCarReset", kCarResetDelay);
    if (engine::Image* button = ui->stuntImg.get()) button->sprite = ui->stuntOff;
  }

  vehicle->PauseCulling();
  if (vehicle->IsNPC) {
    // The computer driver moves over to the passenger seat.
    vehicle->ShowPassenger(true);
    vehicle->ShowDriver(false);
  }

  if (ui != nullptr) {
    if (GasMotor* gas = dynamic_cast<GasMotor*>(vehicle->engine.get())) {
      ui->ShowNosButton(gas->canBoost);
      if (UnlimitedNos) gas->boost = 1.0f;
      ui->UpdateNos(gas->canBoost ? gas->boost : 0.0f);
    }
    Show(ui->driftBtn, vehicle->wheels.size() > 3);
    Show(ui->carJumpBtn, car->backWheel.get() != nullptr);
    Show(ui->carShootBtn, !vehicle->rocket.empty());
  }

  if (HoverMotor* hover = dynamic_cast<HoverMotor*>(vehicle->engine.get())) {
    hoverWheels = hover->wheels;
    if (ui != nullptr) {
      if (engine::Slider* slider = ui->hoverSlider.get()) {
        slider->SetMinValue(static_cast<float>(hover->minHeight));
        slider->SetMaxValue(static_cast<float>(hover->maxHeight));
      }
      Show(ui->heightSlider, true);
    }
    return;
  }

  if (vehicle->crazyTaxi) {
    if (ui != nullptr) Show(ui->jumpOutCarBtn, false);
    if (AudioManager* audio = AudioManager::Instance()) {
      if (engine::AudioSource* music = audio->crazyTaxiMusic.get()) music->Play();
    }
    if (CrazyTaxi* taxi = crazyTaxi.get()) taxi->taxiRB = vehicle->rb;
    SpawnTaxiRiders();
  }
}

void GameManager::ExitCar() {
  MobileInputGet* car = carToDrive.get();
  VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
  if (vehicle == nullptr) {
    if (InTheCar) LeaveLostVehicle();
    return;
  }
  InTheCar = false;
  handedOff_ = false;
  car->SetEnabled(false);
  car->ShowDriver(false);
  car->useAccelerometer = false;
  car->ResetAccelerometerInput();
  car->ResetDriveInput();

  if (FollowAI* driver = car->GetComponent<FollowAI>()) {
    driver->SetEnabled(true);
  } else {
    EnableCarScripts(false);
  }
  Enable(car->GetComponent<VehicleBalance>(), false);

  if (CameraControl* camera = carCam.get()) {
    camera->target = nullptr;
    camera->gameObject()->SetActive(false);
  }
  if (StuntDetect* stunt = car->GetComponent<StuntDetect>()) {
    stunt->ResetScore();
    stunt->SetEnabled(false);
  }
  Enable(car->GetComponent<FlipControl>(), false);
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) {
    ClearStuntDisplay(*ui);
    ShowOnFootDisplay(*ui);
  }
  ResetPopulationDistances();

  const engine::Transform* body = vehicle->transform();
  PlaceCharacterBeside(body->position() - body->right() * vehicle->exitDist, body->eulerAngles().y);
  StopDrivingMusic();

  if (vehicle->crazyTaxi) {
    if (CrazyTaxi* taxi = crazyTaxi.get()) {
      taxi->RemoveRiders();
      taxi->streak = 0;
    }
    if (TaxiFx* fittings = vehicle->GetComponent<TaxiFx>()) fittings->PlayerLeft();
  }
  engine::Rigidbody* rb = vehicle->rb.get();
  carLastVelocity = body->forward() * kBailSpeed + (rb != nullptr ? rb->velocity() : Vector3::zero());
  carExitDist = vehicle->exitDist;

  vehicle->ResumeCulling();
  if (vehicle->IsNPC) {
    vehicle->ShowDriver(true);
    vehicle->ShowPassenger(false);
  }
  if (rb != nullptr && vehicle->velMag <= kStopSpeed) rb->SetVelocity(Vector3::zero());
  carToDrive = nullptr;
  hoverWheels.clear();
}

void GameManager::EnableCarScripts(bool active) {
  const MobileInputGet* car = carToDrive.get();
  if (car == nullptr) return;
  Enable(car->GetComponent<VehicleAssist>(), active);
}

void GameManager::SetHoverHeight(float h) {
  if (!InTheCar || !carToDrive) return;
  for (const auto& point : hoverWheels) {
    if (HoverWheel* wheel = point.get()) wheel->hoverDistance = h;
  }
}

bool GameManager::ActivateStunts() {
  MobileInputGet* car = carToDrive.get();
  if (!InTheCar || car == nullptr) return false;
  car->useAccelerometer = !car->useAccelerometer;
  StuntDetect* stunt = car->GetComponent<StuntDetect>();
  FlipControl* flip = car->GetComponent<FlipControl>();
  UIManager* ui = UIManager::Instance();
  if (car->useAccelerometer) {
    if (ui != nullptr) ui->stunter = stunt;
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
    if (ui != nullptr) {
      ui->stunter = nullptr;
      if (engine::Text* text = ui->stuntTxt.get()) text->SetText("");
    }
  }
  return car->useAccelerometer;
}

void GameManager::SpawnTaxiRiders() {
  CrazyTaxi* taxi = crazyTaxi.get();
  if (taxi == nullptr) return;
  taxi->SetEnabled(true);
  taxi->SpawnRiders();
}

// ---------------------------------------------------------------------------
// Helicopters and planes

void GameManager::EnterHeli() {
  HeliController* heli = heliToDrive.get();
  if (heli == nullptr) return;
  InTheCar = true;
  handedOff_ = true;
  carToDrive = nullptr;
  planeToDrive = nullptr;
  heli->EnableControls = true;
  if (CameraSmoothFollow* camera = heliCam.get()) {
    camera->target = heli->camTarget;
    camera->gameObject()->SetActive(true);
    if (const engine::Transform* point = heli->camTarget.get()) {
      camera->transform()->SetPositionAndRotation(point->position(), point->rotation());
    }
  }
  if (PlayerController* character = player.get()) character->gameObject()->SetActive(false);
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::GameObject* panel = ui->HeliControls.get()) {
      panel->SetActive(true);
      if (panel->transform()->childCount() > 0) panel->transform()->GetChild(0)->gameObject()->SetActive(true);
    }
    Show(ui->FPSControls, false);
    Show(ui->PlayMG_Btn, false);
    ShowCrosshairs(*ui, false);
  }
}

void GameManager::ExitHeli() {
  HeliController* heli = heliToDrive.get();
  if (heli == nullptr) {
    if (InTheCar) LeaveLostVehicle();
    return;
  }
  InTheCar = false;
  handedOff_ = false;
  heli->EnableControls = false;
  Show(heliCam, false);
  if (UIManager* ui = UIManager::Instance()) ShowOnFootDisplay(*ui);
  ResetPopulationDistances();
  const engine::Transform* body = heli->transform();
  PlaceCharacterBeside(body->position() - body->right() * kAircraftExitDist, body->eulerAngles().y);
  heliToDrive = nullptr;
}

void GameManager::EnterPlane() {
  engine::Transform* plane = planeToDrive.get();
  if (plane == nullptr) return;
  InTheCar = true;
  handedOff_ = true;
  carToDrive = nullptr;
  heliToDrive = nullptr;
  if (AviroControls* flight = plane->gameObject()->GetComponent<AviroControls>()) flight->ActivatePlane(true);
  Show(planeCam, true);
  if (UIManager* ui = UIManager::Instance()) {
    Show(ui->FPSControls, false);
    Show(ui->PlayMG_Btn, false);
    Show(ui->planeControls, true);
    ShowCrosshairs(*ui, false);
  }
  if (PlayerController* character = player.get()) character->gameObject()->SetActive(false);
}

void GameManager::ExitPlane() {
  engine::Transform* plane = planeToDrive.get();
  if (plane == nullptr) {
    if (InTheCar) LeaveLostVehicle();
    return;
  }
  InTheCar = false;
  handedOff_ = false;
  if (AviroControls* flight = plane->gameObject()->GetComponent<AviroControls>()) flight->ActivatePlane(false);
  Show(planeCam, false);
  // The character faces away from the plane's nose.
  PlaceCharacterBeside(plane->position() - plane->right() * kAircraftExitDist, plane->eulerAngles().y - 180.0f);
  planeToDrive = nullptr;
  if (UIManager* ui = UIManager::Instance()) {
    ShowOnFootDisplay(*ui);
    if (engine::Slider* throttle = ui->planeSpeed.get()) throttle->SetValue(0.0f);
  }
}

// ---------------------------------------------------------------------------
// Bailing out, carrying, losing the vehicle

void GameManager::JumpFromVehicle() {
  if (!InTheCar) return;
  if (carToDrive) {
    ExitCar();
  } else if (const HeliController* heli = heliToDrive.get()) {
    carLastVelocity = heli->transform()->forward() * kBailSpeed;
    carExitDist = 1.0f;
    ExitHeli();
  } else if (const engine::Transform* plane = planeToDrive.get()) {
    carLastVelocity = -plane->forward() * kBailSpeed;
    carExitDist = 0.0f;
    ExitPlane();
  } else {
    // Nothing left to bail out of: the player is simply back on foot.
    LeaveLostVehicle();
    return;
  }
  PlayerController* character = player.get();
  if (character == nullptr) return;
  const Vector3 launch = carLastVelocity * kRagdollLaunch;
  character->SpawnRagdoll(launch, true);
  // Every bone flies off together, not just the root.
  if (engine::Transform* ragdoll = character->PlayerRagdoll.get(); ragdoll != nullptr && ragdoll->gameObject()->activeSelf()) {
    for (engine::Rigidbody* bone : ragdoll->gameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
      bone->SetVelocity(launch);
    }
  }
}

void GameManager::FixedUpdate() {
  // Only a player who got in through the hand-off is carried.
  if (!InTheCar || busted || !handedOff_) return;
  PlayerController* character = player.get();
  if (!carToDrive && !heliToDrive && !planeToDrive) {
    LeaveLostVehicle();
    return;
  }
  // Only the hidden character rides along; a shown one (a bail-out) stays where it is.
  if (character == nullptr || character->gameObject()->activeSelf()) return;
  engine::Transform* body = character->transform();
  if (const MobileInputGet* car = carToDrive.get()) {
    body->SetPositionAndRotation(car->transform()->position(), car->transform()->rotation());
  } else if (const HeliController* heli = heliToDrive.get()) {
    body->SetPositionAndRotation(heli->transform()->position(), heli->transform()->rotation());
  } else if (const engine::Transform* plane = planeToDrive.get()) {
    body->SetPositionAndRotation(plane->position(),
                                 engine::Quaternion::Euler(0.0f, plane->eulerAngles().y - 180.0f, 0.0f));
  }
}

void GameManager::LeaveLostVehicle() {
  engine::Log::Warning("GameManager: the vehicle the player was in is gone; back on foot");
  InTheCar = false;
  handedOff_ = false;
  carToDrive = nullptr;
  heliToDrive = nullptr;
  planeToDrive = nullptr;
  hoverWheels.clear();
  if (CameraControl* camera = carCam.get()) {
    camera->target = nullptr;
    camera->gameObject()->SetActive(false);
  }
  Show(heliCam, false);
  Show(planeCam, false);
  if (UIManager* ui = UIManager::Instance()) {
    ClearStuntDisplay(*ui);
    ShowOnFootDisplay(*ui);
  }
  ResetPopulationDistances();
  StopDrivingMusic();
  if (PlayerController* character = player.get()) {
    const engine::Transform* body = character->transform();
    PlaceCharacterBeside(body->position(), body->eulerAngles().y);
  }
}

void GameManager::PlaceCharacterBeside(Vector3 position, float yaw) {
  PlayerController* character = player.get();
  if (character == nullptr) return;
  if (position.y < kLowExit) position.y += kExitLift;
  // Upright whatever the vehicle's tilt: the walker stands on its feet.
  character->transform()->SetPositionAndRotation(position, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  if (Look* look = character->look()) look->SetYaw(yaw);
  character->gameObject()->SetActive(true);
}

}  // namespace game

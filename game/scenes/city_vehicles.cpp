// The city's vehicles: the layers and scene-wide settings of the vehicle physics, the
// ground kinds (road 0, grass 1), the keys on the car controls, the car camera rig, the
// traffic drivers' models, and a sedan, a rocket car, a truck and a bike parked on downtown's road ahead
// of the spawn. They stand in the city scene itself (a chunk would take a driven car
// with it when it unloads) and wait for the first chunk's ground.

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_cheats.h"
#include "game/scenes/city_hover.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/basic_camera_input.h"
#include "game/vehicles/camera_control.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/ground_surface_master.h"
#include "game/vehicles/ground_wait.h"
#include "game/vehicles/mobile_input.h"
#include "game/vehicles/stunt_manager.h"
#include "game/vehicles/time_master.h"

namespace game {

namespace {

using engine::Vector3;
namespace templates = vehicle_templates;

/// A parked vehicle: its template, where it stands and which way it faces.
struct Parking {
  const char* vehicle;
  Vector3 position;
  float yaw;
  float roll;
};

// On the north-south road on both sides of the gun stands, in the view of the character
// at the spawn and clear of its line of sight.
constexpr Parking kParked[] = {
    // Facing south, the way clear past the spawn (the gun stands close the road north).
    {templates::kSedan, {-3.5f, 0.78f, 6.0f}, 180.0f, 0.0f},
    {templates::kRocketCar, {3.5f, 0.78f, 7.5f}, 0.0f, 0.0f},
    {templates::kBike, {-3.3f, 0.72f, 17.0f}, 0.0f, 0.0f},
    {templates::kTruck, {3.5f, 0.9f, 20.0f}, 0.0f, 0.0f},
};

void BuildSettings() {
  engine::GameObject* root = engine::GameObject::Create("GlobalControl");
  auto* global = root->AddComponent<GlobalControl>();
  const int mask = templates::WheelCastMask();
  global->wheelCastMask = mask;
  global->groundMask = mask;
  global->damageMask = mask;
  global->tireMarkLength = 200;
  global->tireMarkGap = 0.15f;
  global->tireMarkHeight = 0.02f;
  global->tireFadeTime = 30.0f;

  auto* surfaces = root->AddComponent<GroundSurfaceMaster>();
  GroundSurface road;
  road.name = "Road";
  road.friction = 1.0f;
  road.leaveSparks = true;
  road.tireSnd = engine::AudioClip::Generate("road screech", 1.0f, 900.0f);
  road.rimSnd = engine::AudioClip::Generate("rim scrape", 1.0f, 1500.0f);
  road.tireRimSnd = engine::AudioClip::Generate("tyre and rim", 1.0f, 1200.0f);
  GroundSurface grass;
  grass.name = "Grass";
  grass.friction = 0.8f;
  grass.tireSnd = engine::AudioClip::Generate("grass rustle", 1.0f, 0.0f);
  grass.rimSnd = grass.tireSnd;
  grass.tireRimSnd = grass.tireSnd;
  surfaces->surfaceTypes = {road, grass};
}

void BuildControls() {
  UIManager* ui = BuildingDisplay();
  if (ui == nullptr) return;
  auto* pedals = ui->gameObject()->AddComponent<MobileInput>();
  pedals->panel = ui->CarControls;
}

// What keeps the car camera out: the ground and roads (layer 0) and the buildings.
constexpr int kCameraBlockers = (1 << 0) | (1 << 15) | (1 << 16) | (1 << 17);

/// The car camera: a rig that follows, an anchor that rolls and tilts, the camera itself
/// with its speed lines, the car-name caption and the camera button on the car controls.
void BuildCarCamera() {
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  engine::GameObject* rig = engine::GameObject::Create("CarCamera");
  engine::GameObject* anchor = engine::GameObject::Create("CamAnchor", rig->transform());
  engine::GameObject* eye = engine::GameObject::Create("Camera", anchor->transform());
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.3f;
  eye->AddComponent<engine::AudioListener>();
  engine::GameObject* lines = engine::GameObject::Create("SpeedLines", eye->transform());
  lines->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 8.0f));
  lines->transform()->SetLocalEulerAngles(Vector3(180.0f, 0.0f, 0.0f));
  auto* streaks = lines->AddComponent<engine::ParticleSystem>();
  streaks->emissionRate = 60.0f;
  streaks->startSpeed = 25.0f;
  streaks->startSize = 0.05f;
  streaks->startColor = engine::Color(1.0f, 1.0f, 1.0f, 0.6f);
  lines->SetActive(false);

  auto* follow = rig->AddComponent<CameraControl>();
  follow->cam = camera;
  follow->camAnchor = anchor->transform();
  follow->castMask = kCameraBlockers;
  follow->speedAirPs = lines;
  auto* input = rig->AddComponent<BasicCameraInput>();
  input->cam = follow;
  input->xInputAxis = "Mouse X";
  input->yInputAxis = "Mouse Y";
  if (UIManager* ui = BuildingDisplay(); ui != nullptr && ui->CarControls) {
    engine::GameObject& panel = *ui->CarControls;
    follow->carNameTxt = ui_kit::Label(panel, "CarName", "", {0.0f, -100.0f}, {600.0f, 50.0f}, 36,
                                       engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
    if (engine::Transform* button = panel.transform()->Find("Camera/CameraButton")) follow->camBtn = button->gameObject();
  }
  hub->carCam = follow;
  hub->carCamInput = input;
  rig->SetActive(false);
}

void BuildDrivers() {
  engine::GameObject* object = engine::GameObject::Find("AIManager");
  AIManager* population = object != nullptr ? object->GetComponent<AIManager>() : nullptr;
  if (population == nullptr) return;
  population->timothy = templates::kDriver;
  population->david = templates::kPassenger;
  population->timothyClothes = {scene_kit::PlainTexture("DriverShirtBlue", {0.2f, 0.3f, 0.7f}),
                                scene_kit::PlainTexture("DriverShirtGreen", {0.2f, 0.55f, 0.25f})};
  // Where a new taxi waits after the last one blew up: the east lane south of the spawn.
  engine::GameObject* taxiStop = engine::GameObject::Create("TaxiSpawnPoint");
  taxiStop->transform()->SetPosition(Vector3(3.5f, 1.0f, -20.0f));
  population->taxiSpawnPoint = taxiStop->transform();
}

/// The stunt tuning: a flip about x, a roll about z and a spin about y.
void BuildStunts() {
  auto* stunts = engine::GameObject::Create("StuntManager")->AddComponent<StuntManager>();
  stunts->driftScoreRate = 0.1f;
  stunts->driftConnectDelay = 50.0f;
  stunts->driftBoostAdd = 1.0f;
  stunts->jumpScoreRate = 20.0f;
  stunts->jumpBoostAdd = 1.0f;
  auto stunt = [](const char* name, Vector3 axis, float rate) {
    Stunt s;
    s.name = name;
    s.rotationAxis = axis;
    s.scoreRate = rate;
    s.angleThreshold = 300.0f;
    s.boostAdd = 0.05f;
    return s;
  };
  stunts->stunts = {stunt("Flip", Vector3(1, 0, 0), 0.2f), stunt("Roll", Vector3(0, 0, 1), 0.15f),
                    stunt("Spin", Vector3(0, 1, 0), 0.1f)};
}

/// The hub's garage list: body-colour variants of the built vehicles, each knowing its
/// index (the race car at 22, the taxi at 28 and 62, the coin shop's sports car and the
/// delivery car at 56, the plane at 82), and the traffic cars that replace an exploded one.
void FillGarage(GameManager& hub) {
  constexpr int kGarageSize = 83;
  constexpr int kPlaneEntry = 82;
  const char* const bases[] = {templates::kSedan, templates::kRocketCar, templates::kTruck, templates::kBike};
  const engine::Color paints[] = {{0.75f, 0.12f, 0.1f}, {0.15f, 0.3f, 0.7f}, {0.9f, 0.9f, 0.88f},
                                  {0.12f, 0.12f, 0.14f}, {0.2f, 0.55f, 0.25f}, {0.6f, 0.6f, 0.62f},
                                  {0.55f, 0.3f, 0.6f}};
  struct Special {
    int index;
    const char* base;
    engine::Color paint;
  };
  const Special specials[] = {
      {22, templates::kRocketCar, {0.95f, 0.95f, 0.95f}},  // race car
      {28, templates::kSedan, {1.0f, 0.8f, 0.1f}},         // taxi
      {32, templates::kTruck, {0.7f, 0.72f, 0.75f}},       // steel pickup
      {54, templates::kTruck, {0.35f, 0.4f, 0.2f}},        // tank
      {56, templates::kRocketCar, {0.85f, 0.05f, 0.05f}},  // sports car
      {57, templates::kSedan, {0.8f, 0.8f, 0.82f}},        // coupe
      {62, templates::kSedan, {1.0f, 0.8f, 0.1f}},         // taxi
  };
  hub.garageCars.assign(kGarageSize, {});
  for (int i = 0; i < kGarageSize; ++i) {
    if (i == kPlaneEntry) {
      // The plane template is the flying vehicles'; without it the delivery logs and skips.
      hub.garageCars[static_cast<size_t>(i)] = "Plane";
      continue;
    }
    const char* base = bases[i % std::size(bases)];
    engine::Color paint = paints[(i / std::size(bases)) % std::size(paints)];
    for (const Special& special : specials) {
      if (special.index == i) {
        base = special.base;
        paint = special.paint;
      }
    }
    const std::string name = "GarageCar" + std::to_string(i);
    city_cheats::RegisterVariant(name, base, paint, i);
    hub.garageCars[static_cast<size_t>(i)] = name;
  }
  hub.aiCars = {templates::kSedan};
}

void ParkVehicles() {
  for (const Parking& p : kParked) {
    engine::GameObject* vehicle =
        engine::Instantiate(p.vehicle, p.position, engine::Quaternion::Euler(0.0f, p.yaw, p.roll));
    if (vehicle == nullptr) continue;
    vehicle->name = p.vehicle;
    vehicle->AddComponent<GroundWait>();
  }
}

}  // namespace

void BuildCityVehicles() {
  templates::Register(engine::Engine::Current());
  BuildSettings();
  BuildStunts();
  if (GameManager* hub = BuildingHub()) {
    FillGarage(*hub);
    if (TimeMaster* master = hub->vehicleTimeMaster.get(); master != nullptr && master->masterMixer) {
      master->masterMixer->ExposeParameter("MasterPitch", 1.0f);
    }
  }
  BuildControls();
  BuildCarCamera();
  BuildDrivers();
  ParkVehicles();
  BuildCityHover();
}

}  // namespace game

// The city's planes: the plane template (a boxy fuselage, wings and tail, moving control
// surfaces, a propeller with its blade and blurred disc, wing-tip trails, exhaust and smoke,
// six engine and rolling sounds, the gear point, a pilot and the boarding trigger), an armed
// one at the west end of downtown's east-west road and an unarmed one on the highway strip,
// and the plane camera rig.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_aircraft.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/plane_collider.h"
#include "game/vehicles/plane_effects.h"
#include "game/vehicles/plane_flaps.h"
#include "game/vehicles/plane_keys.h"
#include "game/vehicles/plane_propeller.h"
#include "game/vehicles/plane_sounds.h"
#include "game/vehicles/plane_trails.h"
#include "game/vehicles/propeller_animation.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

// One string serves as the template's key, the name given to the built root and the name Park
// gives the parked plane.
constexpr const char* kPlane = kPlaneTemplate;
constexpr const char* kUnarmedPlane = kUnarmedPlaneTemplate;
/// The pivot sits this high above the wheels' bottoms.
constexpr float kClearance = 1.4f;
/// The west end of downtown's east-west road, nose east; the highway strip's north end, nose south.
constexpr Vector3 kRunwayAt{-185.0f, 0.1f + kClearance, 0.0f};
// Worked through: a yaw of -90 turns +z to -x, so the nose, which points along -z, ends up along
// +x.
constexpr float kRunwayYaw = -90.0f;  // the nose is the plane's back: east
// The height comes to 1.5, which puts the wheels' bottoms at 0.1, as on the runway.
constexpr Vector3 kHighwayAt{40.0f, 0.1f + kClearance, -860.0f};
constexpr float kHighwayYaw = 0.0f;   // nose south
/// What the planes' ground ray sees: the ground and the roads.
constexpr int kPlaneGroundMask = 1 << 0;

/// A hinge with its surface hanging behind it (toward the tail, +z).
Transform* Surface(const char* name, Transform* parent, Vector3 hinge, Vector3 size, const engine::MaterialPtr& paint) {
  // The panel is centred half its depth behind the pivot, so its front edge lies on the hinge and
  // turning the pivot swings it like a real flap. The elevator's panel, 0.4 deep, sits at 0.2 and
  // spans z 4.0 to 4.4. The pivot is returned, not the panel.
  GameObject* pivot = GameObject::Create(name, parent);
  pivot->transform()->SetLocalPosition(hinge);
  Shape(std::string(name) + "Panel", pivot->transform(), {0.0f, 0.0f, size.z / 2}, size, paint);
  return pivot->transform();
}

// The loop flag picks one of two kinds. A looping puff plays as soon as it is active, 30 particles
// a second living 0.5 s, so about 15 at once. A single burst waits to be played, then emits about
// 36 larger particles over 0.6 s.
engine::ParticleSystem* Puff(Transform* parent, const char* name, Vector3 at, engine::Color color, bool loop) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(at);
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = loop;
  ps->loop = loop;
  ps->duration = loop ? 1.0f : 0.6f;
  ps->emissionRate = loop ? 30.0f : 60.0f;
  ps->startLifetime = loop ? 0.5f : 1.0f;
  ps->startSpeed = 2.0f;
  ps->startSize = loop ? 0.3f : 0.8f;
  ps->startColor = color;
  // Particles stay where they were emitted, so a moving plane leaves them behind instead of
  // carrying them along.
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return ps;
}

// Looping sounds start at once but at volume 0, so they are already running when something raises
// the volume. The others wait to be played and have a clip half as long.
engine::AudioSource* Sound(Transform* parent, const char* name, float hz, bool loop) {
  GameObject* object = GameObject::Create(name, parent);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Generate(std::string("Plane") + name, loop ? 1.0f : 0.5f, hz);
  source->loop = loop;
  source->playOnAwake = loop;
  source->volume = 0.0f;
  source->spatialBlend = 1.0f;
  return source;
}

engine::TrailRenderer* Trail(Transform* parent, const char* name, Vector3 at) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(at);
  auto* trail = object->AddComponent<engine::TrailRenderer>();
  trail->time = 1.5f;
  trail->minVertexDistance = 0.5f;
  // With no width the trail cannot be seen until something widens it. Points last 1.5 s, so at 40
  // units a second a trail would be 60 units long.
  trail->startWidth = 0.0f;
  trail->startColor = engine::Color(1.0f, 1.0f, 1.0f, 0.8f);
  trail->endColor = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
  trail->SetSharedMaterial(Paint("PlaneTrail", {1.0f, 1.0f, 1.0f, 0.8f}));
  return trail;
}

GameObject* BuildPlane(bool armed) {
  // The armed flag changes the name, the paint and the hung rockets; everything else is common to
  // both planes.
  GameObject* root = GameObject::Create(armed ? kPlane : kUnarmedPlane);
  Transform* t = root->transform();
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(10.0f);

  const engine::MaterialPtr paint = Paint(armed ? "PlanePaintArmed" : "PlanePaint",
                                          armed ? engine::Color(0.35f, 0.42f, 0.3f) : engine::Color(0.9f, 0.9f, 0.92f));
  const engine::MaterialPtr trim = Paint("PlaneTrim", {0.8f, 0.15f, 0.1f});
  const engine::MaterialPtr dark = Paint("PlaneDark", {0.1f, 0.1f, 0.12f});

  // The model's nose points along the plane's back (-z).
  GameObject* model = GameObject::Create("Model", t);
  // Parts under this model turn with it when it is rotated by itself. The gear point, camera seat,
  // trails, effects, sounds, door and rockets hang from the root and follow the root alone.
  Transform* m = model->transform();
  Box("Fuselage", m, {0.0f, 0.0f, 0.0f}, {1.4f, 1.4f, 8.0f}, paint);
  Box("Cowling", m, {0.0f, 0.0f, -4.3f}, {1.2f, 1.2f, 0.6f}, trim);
  Shape("Canopy", m, {0.0f, 0.85f, -0.8f}, {1.0f, 0.5f, 1.6f}, Paint("PlaneGlass", {0.35f, 0.55f, 0.7f}));
  GameObject* wings = Box("Wings", m, {0.0f, -0.2f, -0.8f}, {11.0f, 0.2f, 1.8f}, paint);
  wings->AddComponent<PlaneCollider>();
  Box("Stabiliser", m, {0.0f, 0.2f, 3.5f}, {4.0f, 0.15f, 1.0f}, paint);
  Box("Fin", m, {0.0f, 1.0f, 3.6f}, {0.15f, 1.6f, 1.0f}, trim);
  // Three wheels, their bottoms at the gear point.
  Box("WheelLeft", m, {1.2f, -1.1f, -1.6f}, {0.3f, 0.6f, 0.6f}, dark);
  Box("WheelRight", m, {-1.2f, -1.1f, -1.6f}, {0.3f, 0.6f, 0.6f}, dark);
  // All three wheels are centred at -1.1 and 0.6 tall, so their bottoms are at -1.4, which is
  // -kClearance. Move a wheel and that constant, the gear point and the parking heights must agree
  // again.
  Box("TailWheel", m, {0.0f, -1.1f, 3.4f}, {0.2f, 0.6f, 0.4f}, dark);

  auto* flaps = root->AddComponent<PlaneFlaps>();
  // The hinge is on the stabiliser's trailing edge: 3.5 plus half of its depth of 1.0 gives 4.0.
  // The rudder's 4.1 follows from the fin in the same way.
  flaps->elevator = Surface("Elevator", m, {0.0f, 0.2f, 4.0f}, {4.0f, 0.1f, 0.4f}, trim);
  flaps->rudder = Surface("Rudder", m, {0.0f, 1.0f, 4.1f}, {0.1f, 1.4f, 0.4f}, trim);
  // The pilot's right is the plane's -x.
  flaps->aileronR = Surface("AileronRight", m, {-4.2f, -0.2f, 0.1f}, {2.4f, 0.1f, 0.4f}, trim);
  // The wing's trailing edge is at -0.8 + 0.9 = 0.1, hence the hinge's z. Each aileron spans 3.0
  // to 5.4 from the middle, just inside the wing tip at 5.5.
  flaps->aileronL = Surface("AileronLeft", m, {4.2f, -0.2f, 0.1f}, {2.4f, 0.1f, 0.4f}, trim);

  GameObject* hub = GameObject::Create("Propeller", m);
  hub->transform()->SetLocalPosition({0.0f, 0.0f, -4.7f});
  auto* propeller = hub->AddComponent<PlanePropeller>();
  propeller->low = Shape("Blade", hub->transform(), Vector3::zero(), {0.25f, 3.2f, 0.08f}, dark);
  GameObject* disc = GameObject::Create("Disc", hub->transform());
  // A cylinder's axis is its y, so a quarter turn about x points it along the nose and the flat
  // face looks forward. The diameter of 3.2 equals the blade's length, so swapping one for the
  // other keeps the propeller's size.
  disc->transform()->SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
  disc->transform()->SetLocalScale({3.2f, 0.02f, 3.2f});
  disc->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder));
  auto* discLook = disc->AddComponent<engine::MeshRenderer>();
  const engine::MaterialPtr blurA = Paint("PropBlurA", {0.75f, 0.75f, 0.78f, 0.45f});
  const engine::MaterialPtr blurB = Paint("PropBlurB", {0.6f, 0.6f, 0.64f, 0.35f});
  discLook->SetSharedMaterial(blurA);
  auto* flicker = disc->AddComponent<PropellerAnimation>();
  // The list begins with the material the disc already wears.
  flicker->mats = {blurA, blurB};
  propeller->high = disc;
  // The plane starts with the blade showing and the blurred disc hidden, as for a propeller at
  // rest.
  disc->SetActive(false);

  GameObject* pilot = GameObject::Create("Pilot", m);
  pilot->transform()->SetLocalPosition({0.0f, 0.75f, -0.8f});
  pilot->transform()->SetLocalScale({0.5f, 0.4f, 0.5f});
  pilot->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule));
  pilot->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("PlanePilot", {0.85f, 0.65f, 0.45f}));

  GameObject* gear = GameObject::Create("LandingGear", t);
  // Level with the wheels' bottoms and midway between the two main wheels.
  gear->transform()->SetLocalPosition({0.0f, -kClearance, -1.6f});
  GameObject* seat = GameObject::Create("CameraSeat", t);
  // Above and behind the tail. BuildPlaneCameraRig gives its camera the same offset, so change
  // both together to keep the two views alike.
  seat->transform()->SetLocalPosition({0.0f, 4.5f, 17.0f});

  GameObject* trails = GameObject::Create("Trails", t);
  auto* wingTips = trails->AddComponent<PlaneTrails>();
  // The wings are 11 wide, so the tips are 5.5 from the middle; the pilot's left is +x.
  wingTips->trail1 = Trail(trails->transform(), "TrailLeft", {5.5f, -0.2f, -0.4f});
  wingTips->trail2 = Trail(trails->transform(), "TrailRight", {-5.5f, -0.2f, -0.4f});

  GameObject* effects = GameObject::Create("Effects", t);
  auto* fx = effects->AddComponent<PlaneEffects>();
  engine::ParticleSystem* exhaust = Puff(effects->transform(), "Exhaust", {0.7f, -0.3f, -3.6f}, {0.4f, 0.4f, 0.42f, 0.6f}, true);
  fx->engineExhaustPs = exhaust->gameObject();
  // This effect plays whenever its object is active, so it is switched through the object, which
  // is why the object itself is stored. The bursts below can stay active because they wait to be
  // played.
  exhaust->gameObject()->SetActive(false);
  fx->engineSmoke.emplace_back(Puff(effects->transform(), "EngineSmoke", {0.0f, 0.3f, -4.2f}, {0.2f, 0.2f, 0.2f, 0.8f}, false));
  fx->tyreSkid.emplace_back(Puff(effects->transform(), "TyreSmokeLeft", {1.2f, -kClearance, -1.6f}, {0.9f, 0.9f, 0.9f, 0.7f}, false));
  fx->tyreSkid.emplace_back(Puff(effects->transform(), "TyreSmokeRight", {-1.2f, -kClearance, -1.6f}, {0.9f, 0.9f, 0.9f, 0.7f}, false));

  GameObject* sounds = GameObject::Create("Sounds", t);
  auto* noise = sounds->AddComponent<PlaneSounds>();
  noise->idle = Sound(sounds->transform(), "Idle", 70.0f, true);
  noise->mid = Sound(sounds->transform(), "Mid", 110.0f, true);
  noise->high = Sound(sounds->transform(), "High", 180.0f, true);
  noise->far = Sound(sounds->transform(), "Far", 55.0f, true);
  noise->planeRoll = Sound(sounds->transform(), "Roll", 35.0f, true);
  noise->land = Sound(sounds->transform(), "Land", 300.0f, false);
  // Sound leaves sources silent, but this one is a single clip that waits to be played, so it can
  // have its full volume from the start.
  noise->land->volume = 1.0f;
  // The idle sound fades from 0.6 to 0.2 as its input goes from 0 to 1. The rolling curves run
  // over 0 to 25 instead: at 12.5 the volume is 0.35 and the pitch 1.0.
  noise->idle_volume = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 0.2f);
  noise->planeRoll_Volume = engine::AnimationCurve::Linear(0.0f, 0.0f, 25.0f, 0.7f);
  noise->planeRoll_Pitch = engine::AnimationCurve::Linear(0.0f, 0.6f, 25.0f, 1.4f);

  // The boarding trigger by the cockpit on the pilot's left (+x), behind the wing.
  GameObject* door = GameObject::Create("PDoor", t);
  door->tag = "CDoor";
  door->transform()->SetLocalPosition({2.4f, -0.4f, 1.6f});
  auto* doorVolume = door->AddComponent<engine::BoxCollider>();
  doorVolume->SetIsTrigger(true);
  // Centred at x 2.4, the box covers 1.2 to 3.6, clear of the fuselage side at 0.7. Along the
  // plane it covers 0.3 to 2.9, starting just behind the wing's trailing edge at 0.1.
  doorVolume->SetSize({2.4f, 2.6f, 2.6f});

  auto* flight = root->AddComponent<AviroControls>();
  // The flaps and trails were made before the flight component existed, so their links to it are
  // filled in here.
  flaps->planeMovement = flight;
  wingTips->planeMovement = flight;
  flight->pilot = pilot;
  flight->planeModel = m;
  flight->landingGearPosition = gear->transform();
  flight->lockedCameraPosition = seat->transform();
  flight->doorTrigger = door;
  flight->aileronRotationSpeed = 120.0f;
  flight->maxAileronRotation = 80.0f;
  flight->elevatorRotationSpeed = 60.0f;
  flight->maxElevatorRotation = 35.0f;
  flight->rudderRotationSpeed = 30.0f;
  flight->maxRudderRotation = 20.0f;
  // The speeds are in rising order: stalling 18, take-off 24, top 40 and maximum 70. Keep the
  // stalling speed below the take-off speed, or a plane would leave the ground already stalling.
  flight->topSpeed = 40.0f;
  flight->maxSpeed = 70.0f;
  flight->stallingSpeed = 18.0f;
  flight->takeOffSpeed = 24.0f;
  flight->tiltPlaneWhenLanded = true;
  flight->tiltAngle = -3.0f;
  flight->rateOfFire = 0.4f;
  if (armed) {
    const engine::MaterialPtr rocket = Paint("PlaneRocketHung", {0.3f, 0.3f, 0.32f});
    // Right (0) then left (1); each looks along the nose.
    for (float x : {-3.0f, 3.0f}) {
      GameObject* hung = Shape(x < 0.0f ? "RightMissile" : "LeftMissile", t, {x, -0.5f, -1.2f}, {0.15f, 0.15f, 0.9f}, rocket);
      // The half turn points the rocket's own +z along the nose, which is the plane's -z.
      hung->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
      // The order of the loop fixes the indices, right before left. An unarmed plane leaves this
      // list empty.
      flight->missilePos.emplace_back(hung->transform());
    }
  }
  return root;
}

void Park(const char* name, Vector3 at, float yaw) {
  // The template must already be registered under this name. If no instance comes back, the plane
  // is left out and the scene is built without it.
  GameObject* plane = engine::Instantiate(name, at, Quaternion::Euler(0.0f, yaw, 0.0f));
  if (plane != nullptr) plane->name = name;
}

/// The plane camera: a parent the planes show and hide, the controller the hub shows, the
/// rig that follows and the camera looking along the nose.
void BuildPlaneCamera() {
  // Without a hub there is nowhere to store the controller, so no camera is built at all.
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  GameObject* holder = GameObject::Create("PlaneCameraRoot");
  GameObject* control = GameObject::Create("PlaneCamera", holder->transform());
  const PlaneCameraRig made = BuildPlaneCameraRig(*control);
  // Set here and not in BuildPlaneCameraRig, so other users of that rig choose their own view
  // distance.
  made.camera->farClipPlane = 2000.0f;
  hub->planeCam = made.controller;
  // Both levels are switched off, so the camera and its audio listener run only when holder and
  // control are both active. Showing just one of them is not enough.
  control->SetActive(false);
  holder->SetActive(false);
}

void BuildPlaneKeys() {
  // With no display, or no plane controls on it, the keys are skipped without an error.
  UIManager* ui = BuildingDisplay();
  if (ui != nullptr && ui->planeControls) ui->planeControls->AddComponent<PlaneKeys>();
}

}  // namespace

// The control object holds the controller, which is given the rig to move; the camera is a child
// of the rig and keeps a fixed offset from it. The caller gets plain pointers to components that
// belong to the scene.
PlaneCameraRig BuildPlaneCameraRig(GameObject& control) {
  GameObject* rig = GameObject::Create("PlaneCameraRig", control.transform());
  GameObject* eye = GameObject::Create("Camera", rig->transform());
  eye->tag = "MainCamera";
  eye->transform()->SetLocalPosition({0.0f, 4.5f, 17.0f});
  // The half turn makes the camera look along -z, the way the nose points. Tilted 8 degrees down
  // from 4.5 up and 17 back, its line of sight passes about 2.1 above the rig's origin.
  eye->transform()->SetLocalRotation(Quaternion::Euler(8.0f, 180.0f, 0.0f));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.3f;
  eye->AddComponent<engine::AudioListener>();
  auto* planes = control.AddComponent<CameraControllerPlanes>();
  planes->cameraRig = rig->transform();
  planes->planeGroundMask = kPlaneGroundMask;
  planes->rotationSpeed = 100.0f;
  planes->rotationSlerpSpeed = 4.0f;
  return {planes, camera};
}

void RegisterPlaneTemplates(engine::Engine& engine) {
  engine.RegisterTemplate(kPlane, [] { return BuildPlane(true); });
  engine.RegisterTemplate(kUnarmedPlane, [] { return BuildPlane(false); });
}

// Templates must be registered before Park asks for them by name. The axes, the camera and the
// keys are also set up before the first plane appears.
void BuildCityPlanes() {
  RegisterPlaneTemplates(engine::Engine::Current());
  PlaneKeys::SetUpAxes();
  BuildPlaneCamera();
  BuildPlaneKeys();
  Park(kPlane, kRunwayAt, kRunwayYaw);
  Park(kUnarmedPlane, kHighwayAt, kHighwayYaw);
}

}  // namespace game

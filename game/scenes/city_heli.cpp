// The city's helicopter: its template (a boxy body with cockpit and tail boom, a level
// pivot carrying the follow camera's points, rocket pylons, main and tail rotors with a
// translucent disc, the gun and rocket mounts, the engine tone and the door), one parked
// on a helipad south-east of the spawn, and the helicopter camera rig.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_aircraft.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/ground_wait.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/heli_propeller.h"
#include "game/vehicles/heli_sounds.h"
#include "game/weapons/heli_weapons.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;

constexpr const char* kHelicopter = kHelicopterTemplate;
// On its pad south-east of the spawn, facing north, its rotor clear of the crossing's
// trees and lamps.
constexpr Vector3 kPadAt{30.0f, 0.0f, -30.0f};
constexpr Vector3 kPadSize{12.0f, 0.1f, 12.0f};

/// A particle system that waits to be played.
engine::ParticleSystem* Sparks(Transform* parent, const char* name, Vector3 at, engine::Color color) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(at);
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = true;
  ps->emissionRate = 40.0f;
  ps->startLifetime = 0.3f;
  ps->startSpeed = 6.0f;
  ps->startSize = 0.15f;
  ps->startColor = color;
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return ps;
}

/// A weapon mount: a muzzle looking ahead with its shot sound and flash.
GameObject* WeaponMount(Transform* parent, const char* name, Vector3 at, const engine::AudioClipPtr& shot) {
  GameObject* mount = GameObject::Create(name, parent);
  mount->transform()->SetLocalPosition(at);
  auto* sound = mount->AddComponent<engine::AudioSource>();
  sound->clip = shot;
  sound->playOnAwake = false;
  sound->spatialBlend = 1.0f;
  engine::ParticleSystem* flash = mount->AddComponent<engine::ParticleSystem>();
  flash->playOnAwake = false;
  flash->loop = false;
  flash->duration = 0.1f;
  flash->emissionRate = 80.0f;
  flash->startLifetime = 0.1f;
  flash->startSize = 0.3f;
  flash->startColor = {1.0f, 0.8f, 0.3f, 1.0f};
  return mount;
}

/// A rotor: a kinematic body whose trigger is where the blades sweep, the spinning
/// blades, the blurred disc (main rotor) and the hit particles.
HeliPropeller* Rotor(Transform* heli, HeliPropeller::Type type, const char* name, Vector3 at, float yaw, float span,
                     const engine::MaterialPtr& blade) {
  GameObject* rotor = GameObject::Create(name, heli);
  rotor->transform()->SetLocalPosition(at);
  rotor->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  auto* body = rotor->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetMass(1.0f);
  auto* sweep = rotor->AddComponent<engine::BoxCollider>();
  sweep->SetIsTrigger(true);
  const bool main = type == HeliPropeller::Type::MainRotor;
  // The main rotor sweeps a flat square, the tail rotor an upright one across the boom.
  sweep->SetSize(main ? Vector3(span, 0.3f, span) : Vector3(span, span, 0.2f));
  GameObject* blades = GameObject::Create("Blades", rotor->transform());
  if (main) {
    Shape("BladeA", blades->transform(), Vector3::zero(), {span, 0.05f, 0.3f}, blade);
    Shape("BladeB", blades->transform(), Vector3::zero(), {0.3f, 0.05f, span}, blade);
  } else {
    Shape("BladeA", blades->transform(), Vector3::zero(), {span, 0.15f, 0.04f}, blade);
    Shape("BladeB", blades->transform(), Vector3::zero(), {0.15f, span, 0.04f}, blade);
  }
  auto* propeller = rotor->AddComponent<HeliPropeller>();
  propeller->RotorType = type;
  propeller->HeliBlades = blades->transform();
  propeller->HitParticles = Sparks(rotor->transform(), "HitParticles", Vector3::zero(), {1.0f, 0.9f, 0.5f, 1.0f});
  if (main) {
    GameObject* disc = GameObject::Create("BladesBlur", rotor->transform());
    disc->transform()->SetLocalScale({span, 0.01f, span});
    disc->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder));
    auto* look = disc->AddComponent<engine::MeshRenderer>();
    look->SetSharedMaterial(Paint("RotorBlur", {0.85f, 0.85f, 0.9f, 0.0f}));
    propeller->BladesBlur = disc;
  }
  return propeller;
}

GameObject* BuildHelicopter() {
  GameObject* root = GameObject::Create(kHelicopter);
  Transform* t = root->transform();
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(10.0f);
  // Air holds it back: a climb tops out near 6 m/s, a throttle-off descent near 4 m/s.
  body->SetDrag(1.0f);
  body->SetAngularDrag(0.5f);

  const engine::MaterialPtr paint = Paint("HeliPaint", {0.85f, 0.45f, 0.1f});
  const engine::MaterialPtr dark = Paint("HeliDark", {0.12f, 0.12f, 0.14f});
  Box("Body", t, {0.0f, 1.3f, 0.0f}, {2.2f, 1.7f, 3.8f}, paint);
  Box("Cockpit", t, {0.0f, 1.15f, 2.25f}, {1.9f, 1.3f, 0.8f}, Paint("HeliGlass", {0.35f, 0.55f, 0.7f}));
  Box("TailBoom", t, {0.0f, 1.6f, -4.0f}, {0.4f, 0.4f, 4.4f}, paint);
  Box("Fin", t, {0.0f, 2.1f, -6.0f}, {0.1f, 1.0f, 0.6f}, paint);
  Box("SkidLeft", t, {-0.9f, 0.1f, 0.2f}, {0.15f, 0.2f, 3.6f}, dark);
  Box("SkidRight", t, {0.9f, 0.1f, 0.2f}, {0.15f, 0.2f, 3.6f}, dark);
  Shape("Mast", t, {0.0f, 2.3f, 0.0f}, {0.2f, 0.3f, 0.2f}, dark);

  // Level on the heading: the camera looks at the pivot's point and trails behind it.
  GameObject* pivot = GameObject::Create("HeliPivot", t);
  GameObject* lookAt = GameObject::Create("CamLookAt", pivot->transform());
  lookAt->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
  GameObject* camPoint = GameObject::Create("CamTarget", lookAt->transform());
  camPoint->transform()->SetLocalPosition({0.0f, 3.5f, -13.0f});

  auto* heli = root->AddComponent<HeliController>();
  heli->camTarget = camPoint->transform();
  heli->MaxHeight = 120.0f;
  heli->MaxSpeed = 25.0f;
  heli->MaxAngle = 25.0f;
  heli->MaxEngineForce = 200.0f;
  heli->Acceleration = 6.0f;
  heli->RotationSpeed = 2.5f;
  heli->TiltSpeed = 1.0f;
  heli->StabilizationForce = 2.0f;
  heli->ShootBullets = false;
  heli->rateOfFire = 0.4f;

  // The rockets hanging on the pylons are the mounts the weapon fires from.
  const engine::MaterialPtr rocket = Paint("PylonRocket", {0.3f, 0.3f, 0.32f});
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? 1.55f : -1.55f;
    Shape(side == 0 ? "PylonRight" : "PylonLeft", t, {x * 0.85f, 0.85f, 0.6f}, {0.5f, 0.08f, 0.3f}, dark);
    GameObject* hung = Shape(side == 0 ? "RightMissile" : "LeftMissile", t, {x, 0.75f, 0.9f}, {0.15f, 0.15f, 0.9f}, rocket);
    heli->missilePos[static_cast<size_t>(side)] = hung->transform();
  }

  const engine::MaterialPtr blade = Paint("HeliBlade", {0.1f, 0.1f, 0.1f});
  Rotor(t, HeliPropeller::Type::MainRotor, "MainRotor", {0.0f, 2.6f, 0.0f}, 0.0f, 9.0f, blade);
  // Yawed a quarter turn so the blades spin about the rotor's own z, across the boom.
  Rotor(t, HeliPropeller::Type::TailRotor, "TailRotor", {0.45f, 1.9f, -6.1f}, 90.0f, 1.6f, blade);

  GameObject* weapons = GameObject::Create("Weapons", t);
  auto* arms = weapons->AddComponent<HeliWeapons>();
  arms->WeaponsPivot = {WeaponMount(weapons->transform(), "GunMount", {0.0f, 0.7f, 2.9f},
                                    engine::AudioClip::Generate("HeliGun", 0.08f, 220.0f)),
                        WeaponMount(weapons->transform(), "RocketMountRight", {1.55f, 0.75f, 1.5f},
                                    engine::AudioClip::Generate("HeliRocketRight", 0.4f, 140.0f)),
                        WeaponMount(weapons->transform(), "RocketMountLeft", {-1.55f, 0.75f, 1.5f},
                                    engine::AudioClip::Generate("HeliRocketLeft", 0.4f, 140.0f))};
  arms->Bullets = 500;
  arms->Rockets = 20;
  arms->BulletReloadTime = 0.1f;
  arms->RocketReloadTime = 1.0f;

  GameObject* engineSound = GameObject::Create("EngineSound", t);
  auto* tone = engineSound->AddComponent<engine::AudioSource>();
  tone->clip = engine::AudioClip::Generate("HeliEngine", 1.0f, 90.0f);
  tone->loop = true;
  tone->volume = 0.0f;
  tone->spatialBlend = 1.0f;
  engineSound->AddComponent<HeliSounds>();

  // The door by the cockpit, on the pilot's (left) side.
  GameObject* door = GameObject::Create("CDoor", t);
  door->tag = "CDoor";
  door->transform()->SetLocalPosition({-1.9f, 1.0f, 1.0f});
  auto* doorVolume = door->AddComponent<engine::BoxCollider>();
  doorVolume->SetIsTrigger(true);
  doorVolume->SetSize({1.4f, 2.0f, 2.4f});
  return root;
}

void BuildHelipad() {
  GameObject* pad = GameObject::Create("Helipad");
  pad->transform()->SetPosition(kPadAt);
  Box("Pad", pad->transform(), {0.0f, kPadSize.y / 2, 0.0f}, kPadSize, Paint("HelipadConcrete", {0.35f, 0.36f, 0.38f}));
  const engine::MaterialPtr mark = Paint("HelipadMark", {0.95f, 0.95f, 0.9f});
  Shape("MarkLeft", pad->transform(), {-1.2f, 0.11f, 0.0f}, {0.5f, 0.02f, 4.0f}, mark);
  Shape("MarkRight", pad->transform(), {1.2f, 0.11f, 0.0f}, {0.5f, 0.02f, 4.0f}, mark);
  Shape("MarkBar", pad->transform(), {0.0f, 0.11f, 0.0f}, {2.4f, 0.02f, 0.5f}, mark);
  GameObject* heli = engine::Instantiate(kHelicopter, kPadAt + Vector3(0.0f, kPadSize.y + 0.02f, 0.0f),
                                         engine::Quaternion::identity());
  if (heli == nullptr) return;
  heli->name = kHelicopter;
  // The ground it stands next to comes with the first chunk.
  heli->AddComponent<GroundWait>();
}

/// The helicopter camera: a rig that trails the camera point, its camera as first child.
void BuildHeliCamera() {
  GameManager* hub = BuildingHub();
  if (hub == nullptr) return;
  GameObject* rig = GameObject::Create("HeliCamera");
  GameObject* eye = GameObject::Create("Camera", rig->transform());
  eye->tag = "MainCamera";
  eye->AddComponent<engine::Camera>()->nearClipPlane = 0.3f;
  eye->AddComponent<engine::AudioListener>();
  hub->heliCam = rig->AddComponent<CameraSmoothFollow>();
  rig->SetActive(false);
}

}  // namespace

void RegisterHelicopterTemplate(engine::Engine& engine) {
  engine.RegisterTemplate(kHelicopter, [] { return BuildHelicopter(); });
}

void BuildCityHeli() {
  RegisterHelicopterTemplate(engine::Engine::Current());
  BuildHeliCamera();
  BuildHelipad();
}

}  // namespace game

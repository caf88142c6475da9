// The match: the managers with the spawner, the map of the room, the waiting room in the
// sky beside it, the spectator camera, the victory root, the match display, and this
// client's player manager (with its avatar) created over the network as the scene is
// built.

#include "game/scenes/match_scene.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/network_view.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/addons/camera_shake.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_pick_up.h"
#include "game/multiplayer/mp_power_up.h"
#include "game/save/bank.h"
#include "game/weapons/rocket.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "game/multiplayer/room_car.h"
#include "game/multiplayer/sand_box_manager.h"
#include "game/multiplayer/spawn_manager.h"
#include "game/multiplayer/winner_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/vehicle_templates.h"

namespace game {

namespace {

using scene_kit::Box;
using scene_kit::Paint;

// The waiting room floats here before the map's offset moves it.
constexpr engine::Vector3 kWaitingArea(0.0f, 40.0f, -70.0f);

// The room's car is the city's drivable sedan. Whoever drives it holds it (the engine
// hands a room object over on request); the copies of the others are kinematic and
// follow its stream, with the driver's avatar copy unseen inside.
void BuildCar(engine::GameObject& root) {
  // The root reaches this with its network view already on it, because RegisterMatchTemplates adds
  // the view before calling here. The sedan is built straight onto that root, and RoomCar goes on
  // last, once the car's own parts exist.
  vehicle_templates::BuildSedanOn(root);
  root.AddComponent<RoomCar>();
}

// Thrown grenades, the launcher's rocket, the dropped ammunition and the power-up:
// objects the clients create over the network.
void BuildGrenade(engine::GameObject& root, bool dance) {
  // The ordinary grenade and the dance one get the same mass and collider and differ only in
  // paint, so a change here affects both. The collider's 0.12 radius is a little more than half
  // the 0.22 shell, so contact comes just before the drawn surfaces meet.
  auto* body = root.AddComponent<engine::Rigidbody>();
  body->SetMass(0.4f);
  root.AddComponent<engine::SphereCollider>()->SetRadius(0.12f);
  scene_kit::Shape("Shell", root.transform(), engine::Vector3::zero(), {0.22f, 0.22f, 0.22f},
                   Paint(dance ? "MatchBoogieBomb" : "MatchGrenade", dance ? engine::Color(0.9f, 0.3f, 0.8f)
                                                                           : engine::Color(0.25f, 0.35f, 0.15f)));
}

void BuildRocket(engine::GameObject& root) {
  auto* body = root.AddComponent<engine::Rigidbody>();
  // Without gravity the rocket doesn't drop along its flight. Its sphere is a trigger, so it
  // reports what it overlaps instead of bouncing off it, and at 0.25 radius it reaches well beyond
  // the 0.14 wide body.
  body->SetUseGravity(false);
  body->SetMass(5.0f);
  auto* sphere = root.AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.25f);
  sphere->SetIsTrigger(true);
  scene_kit::Shape("Body", root.transform(), engine::Vector3::zero(), {0.14f, 0.14f, 0.6f}, Paint("MatchRocket", {0.5f, 0.55f, 0.4f}));
  root.AddComponent<Rocket>();
}

void BuildAmmoPickUp(engine::GameObject& root) {
  root.tag = "Ammo";
  auto* box = root.AddComponent<engine::BoxCollider>();
  box->SetSize({1.0f, 1.2f, 1.0f});
  // As a trigger the box doesn't block anyone walking over the crate. It is also larger than the
  // crate, 1.0 wide against 0.6, so the pick-up registers before the model is touched.
  box->SetIsTrigger(true);
  scene_kit::Shape("Crate", root.transform(), engine::Vector3::zero(), {0.6f, 0.4f, 0.4f}, Paint("MatchAmmo", {0.35f, 0.5f, 0.2f}));
  // The crate's top lies at 0.2, half its 0.4 height. The band is 0.05 thick around 0.21, so it
  // spans 0.185 to 0.235 and caps that edge. Being 0.02 wider and deeper than the crate keeps
  // their side faces from coinciding and flickering.
  scene_kit::Shape("Band", root.transform(), {0.0f, 0.21f, 0.0f}, {0.62f, 0.05f, 0.42f}, Paint("MatchAmmoBand", {0.9f, 0.8f, 0.2f}));
  root.AddComponent<MPPickUp>();
}

void BuildPowerUp(engine::GameObject& root) {
  auto* sphere = root.AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.8f);
  sphere->SetIsTrigger(true);
  engine::GameObject* gem = scene_kit::Shape("Gem", root.transform(), {0.0f, 0.8f, 0.0f}, {0.6f, 0.6f, 0.6f},
                                             Paint("MatchPowerUp", {1.0f, 0.2f, 0.2f}));
  // The tilt is set on the gem, not on the root, so the network object's own rotation stays free
  // of it.
  gem->transform()->SetLocalEulerAngles({45.0f, 0.0f, 45.0f});
  root.AddComponent<MPPowerUp>();
}

// The pooled bullet decal and thrown ball, and the effects the match plays.
void RegisterPooledTemplates(engine::Engine& engine) {
  // The lambda runs for each new decal, not at registration. BuildMatchScene hands the same name
  // constant to the game manager, so the two must stay in step.
  engine.RegisterTemplate(kMatchDecalTemplate, [] {
    engine::GameObject* decal = scene_kit::Shape(kMatchDecalTemplate, nullptr, engine::Vector3::zero(), {0.08f, 0.08f, 0.01f},
                                                 Paint("MatchDecal", {0.05f, 0.05f, 0.05f}));
    return decal;
  });
  engine.RegisterTemplate(kMatchBallTemplate, [] {
    engine::GameObject* ball = scene_kit::Shape(kMatchBallTemplate, nullptr, engine::Vector3::zero(), {0.15f, 0.15f, 0.15f},
                                                Paint("MatchMoneyBall", {0.3f, 0.7f, 0.3f}));
    // The collider sits on the shape itself, not on a bare root as the grenade's does, so its
    // radius is measured in whatever scale that object carries.
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<engine::Rigidbody>()->SetMass(0.2f);
    return ball;
  });
}

// Makes a one-shot burst under `parent` that stays silent until something plays it. The particle
// count follows from rate times the fixed 0.15 s duration: 600 a second gives about 90 particles
// for the explosion, 120 gives 18 for blood. The game object owns the returned system.
engine::ParticleSystem* Effect(const char* name, engine::Transform* parent, engine::Color colour, float size, float speed,
                               float life, float rate) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->duration = 0.15f;
  ps->emissionRate = rate;
  ps->startColor = colour;
  ps->startSize = size;
  ps->startSpeed = speed;
  ps->startLifetime = life;
  ps->shapeAngle = 80.0f;
  ps->shapeRadius = 0.2f;
  ps->gravityModifier = 0.3f;
  // World space leaves particles where they were emitted, so moving the system to the next hit
  // doesn't drag the previous burst along.
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return ps;
}

void BuildEffects(engine::GameObject& managers) {
  // This has to run before BuildMatchProps, which looks the effects manager up on the same object,
  // adds the remaining effects to it and skips them all when it isn't there.
  auto* fx = managers.AddComponent<MPFxManager>();
  engine::Transform* at = managers.transform();
  fx->bloodPs = engine::Ref<engine::ParticleSystem>(Effect("Blood", at, {0.7f, 0.05f, 0.05f}, 0.12f, 3.0f, 0.5f, 120.0f));
  fx->hitPs = engine::Ref<engine::ParticleSystem>(Effect("Hit", at, {0.6f, 0.6f, 0.6f}, 0.08f, 4.0f, 0.4f, 100.0f));
  // Holds only until BuildMatchProps: FillEffects destroys this system and puts an instance of a
  // registered template in its place, since overlapping blasts are copied. Settings meant for the
  // match's explosion belong in that template.
  fx->explosionPs = engine::Ref<engine::ParticleSystem>(Effect("Explosion", at, {1.0f, 0.55f, 0.1f}, 1.6f, 7.0f, 0.9f, 600.0f));
  fx->rainbowXplosion = engine::Ref<engine::ParticleSystem>(Effect("Rainbow", at, {0.9f, 0.3f, 0.9f}, 0.9f, 5.0f, 1.2f, 500.0f));
  fx->clapPs = engine::Ref<engine::ParticleSystem>(Effect("Clap", at, {1.0f, 1.0f, 0.8f}, 0.2f, 2.0f, 0.3f, 100.0f));
}

void BuildWaitingArea(MPGameManager& match) {
  engine::GameObject* area = engine::GameObject::Create("WaitingArea");
  // The area is placed before its children receive world positions. Moving it afterwards would
  // carry them along and shift them a second time.
  area->transform()->SetPosition(kWaitingArea);
  // First child: the seasonal dressing, shown only while that event is on.
  engine::GameObject* dressing = engine::GameObject::Create("AprilFools", area->transform());
  for (int i = 0; i < 5; ++i) {
    scene_kit::Shape("Balloon", dressing->transform(), kWaitingArea + engine::Vector3(-6.0f + 3.0f * static_cast<float>(i), 3.0f, 4.5f),
                     {0.6f, 0.8f, 0.6f}, Paint("AprilBalloon", {1.0f, 0.4f, 0.7f}));
  }
  dressing->SetActive(false);
  engine::GameObject* room = engine::GameObject::Create("AirShipInterior", area->transform());
  const engine::MaterialPtr deck = Paint("AirShipDeck", {0.45f, 0.32f, 0.2f});
  const engine::MaterialPtr hull = Paint("AirShipHull", {0.7f, 0.7f, 0.75f});
  // The deck is 0.5 thick and centred 0.25 below the area's origin, so its walking surface lies
  // exactly at that height. The rails stand on it, 1.2 high around 0.6, along the edges at 8 and 5
  // from the centre.
  Box("Deck", room->transform(), kWaitingArea + engine::Vector3(0.0f, -0.25f, 0.0f), {16.0f, 0.5f, 10.0f}, deck);
  Box("RailN", room->transform(), kWaitingArea + engine::Vector3(0.0f, 0.6f, 5.0f), {16.0f, 1.2f, 0.3f}, hull);
  Box("RailS", room->transform(), kWaitingArea + engine::Vector3(0.0f, 0.6f, -5.0f), {16.0f, 1.2f, 0.3f}, hull);
  Box("RailE", room->transform(), kWaitingArea + engine::Vector3(8.0f, 0.6f, 0.0f), {0.3f, 1.2f, 10.0f}, hull);
  Box("RailW", room->transform(), kWaitingArea + engine::Vector3(-8.0f, 0.6f, 0.0f), {0.3f, 1.2f, 10.0f}, hull);
  engine::GameObject* points = engine::GameObject::Create("WaitPoints", area->transform());
  // Four points in a row along the deck, at x offsets -4.5, -1.5, 1.5 and 4.5, each 0.05 above the
  // surface so nobody starts inside it. Their order in waitSpawnPoints is their number.
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* p = engine::GameObject::Create("Wait" + std::to_string(i), points->transform());
    p->transform()->SetPosition(kWaitingArea + engine::Vector3(-4.5f + 3.0f * static_cast<float>(i), 0.05f, 0.0f));
    match.waitSpawnPoints.emplace_back(p->transform());
  }
  // Only the room is handed over, not the whole area, so switching it off leaves the wait points
  // active.
  match.airShipInterior = engine::Ref<engine::GameObject>(room);
}

}  // namespace

// Turns the protocol's table into templates, then adds those the scene refers to by name. It must
// run before anything instantiates them, so before BuildMatchScene creates its map.
void RegisterMatchTemplates(engine::Engine& engine) {
  // The network view comes first on each root, so the components after it see their
  // identity when they wake.
  for (const MatchProtocol::Template& t : MatchProtocol::Templates()) {
    // Name and flag are copied because the lambda outlives the loop and runs at every later
    // creation; a captured reference to the table entry could dangle.
    const std::string name(t.name);
    const bool transform = t.transform;
    engine.RegisterTemplate(name, [name, transform] {
      engine::GameObject* root = engine::GameObject::Create(name);
      root->AddComponent<engine::NetworkView>();
      if (transform) root->AddComponent<engine::NetworkTransform>();
      if (name == MatchProtocol::kPlayerManager) root->AddComponent<PhotonPlayerManager>();
      if (name == MatchProtocol::kAvatar) {
        // The avatar's controller must be on the root before the next statement fetches it for the
        // view's observed list. Swapping the two would register a null entry.
        BuildAvatar(*root->transform());
        // The look-and-costume state is what the others read of this avatar.
        root->GetComponent<engine::NetworkView>()->observed.emplace_back(root->GetComponent<MPPlayerController>());
      }
      if (name == MatchProtocol::kCar) BuildCar(*root);
      if (name == MatchProtocol::kGrenade) BuildGrenade(*root, false);
      if (name == MatchProtocol::kBoogieBomb) BuildGrenade(*root, true);
      if (name == MatchProtocol::kRocket) BuildRocket(*root);
      if (name == MatchProtocol::kAmmoPickUp) BuildAmmoPickUp(*root);
      if (name == MatchProtocol::kPowerUp) BuildPowerUp(*root);
      return root;
    });
  }
  // These carry no network view, unlike the templates above, so each client makes its own decals
  // and balls locally.
  RegisterPooledTemplates(engine);
  RegisterMatchMapTemplates(engine);
  RegisterMatchLookTemplates(engine);
}

void BuildMatchScene(engine::Scene&) {
  engine::GameObject* sun = engine::GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::Quaternion::Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
  // Seen only while no avatar camera is up.
  engine::GameObject* cam = engine::GameObject::Create("MatchCam");
  cam->transform()->SetPosition({0.0f, 12.0f, -30.0f});
  cam->transform()->SetEulerAngles({20.0f, 0.0f, 0.0f});
  cam->AddComponent<engine::Camera>()->depth = -10.0f;

  engine::GameObject* managers = engine::GameObject::Create("MatchManagers");
  // The managers share one object on purpose: later steps receive only the game manager and reach
  // the audio and effects managers through GetComponent on it.
  MPGameManager* match = managers->AddComponent<MPGameManager>();
  MPUIManager* ui = managers->AddComponent<MPUIManager>();
  managers->AddComponent<SandBoxManager>();
  managers->AddComponent<engine::AudioSource>()->playOnAwake = false;
  auto* audio = managers->AddComponent<MPAudioManager>();
  // The gang's music gets a child of its own, so it can be switched on and off as an object
  // without touching the managers' audio source.
  engine::GameObject* music = engine::GameObject::Create("GangMusic", managers->transform());
  music->AddComponent<engine::AudioSource>()->playOnAwake = false;
  music->SetActive(false);
  audio->gangMusic = engine::Ref<engine::AudioSource>(music->GetComponent<engine::AudioSource>());
  managers->AddComponent<Bank>();
  managers->AddComponent<engine::CameraShake>();
  BuildEffects(*managers);
  match->bulletMark = kMatchDecalTemplate;
  match->snowBall = kMatchBallTemplate;
  auto* spawner = managers->AddComponent<SpawnManager>();
  match->Spawner = engine::Ref<SpawnManager>(spawner);
  // Pushed in array order, so the index in mapTemplates equals the map id. Reordering the names
  // would give rooms the wrong map.
  for (const char* name : kMatchMapTemplates) match->mapTemplates.emplace_back(name);
  match->disconnectionCamera = kDisconnectionCameraTemplate;

  BuildWaitingArea(*match);
  // The map names, the spawner and the waiting room are all in place by this point; the names in
  // particular must be filled in before a map can be created from them.
  match->CreateMap();

  engine::GameObject* deathCam = engine::GameObject::Create("DeathCam");
  // Where cameras overlap, the higher depth draws on top: the spectator camera is at -10, the car,
  // helicopter and plane cameras at 1, this one at 2 and the victory camera at 3. It starts
  // inactive so it doesn't cover the players' view.
  deathCam->AddComponent<engine::Camera>()->depth = 2.0f;
  deathCam->SetActive(false);
  match->deathCam = engine::Ref<engine::Transform>(deathCam->transform());

  // The canvas comes before BuildVictoryScene, which finds it by name and leaves out its headline,
  // score and stand names if it can't.
  BuildMatchCanvas(*ui, *match);
  // Map props, sounds and effects:
  BuildMatchProps(*match);


  BuildVictoryScene(*match);

  // Last, so the player manager and its avatar arrive in a finished scene. Without a network
  // manager the scene still builds, just with no player in it.
  if (PhotonManager* network = PhotonManager::Instance()) network->SpawnPlayerManager();
}

}  // namespace game

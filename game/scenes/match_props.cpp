// What the match map carries besides its arena: the room car's camera, the helicopter
// and the plane, the two portals, the population volume, the gang zone with its people,
// the spooky corner with its creature, the match's clips
// (generated tones), its particle systems and the sky material the power-up tints.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector4.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/city/jump_scare.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/audio_kit.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/vehicle_templates.h"
#include "game/vehicles/basic_camera_input.h"
#include "game/vehicles/camera_control.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/mobile_input.h"
#include "game/vehicles/ground_surface_master.h"

namespace game {

namespace {

using engine::Vector3;

/// Map 0's floor centre.
const Vector3 kMap0{1000.0f, 0.0f, 0.0f};
constexpr const char* kExplosionTemplate = "MatchExplosionPs";

using audio_kit::Tone;

engine::Ref<engine::AudioSource> Music(engine::Transform* parent, const char* name, float seconds) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto* source = o->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->clip = Tone(name, seconds);
  return engine::Ref<engine::AudioSource>(source);
}

void FillClips(MPAudioManager& a) {
  audio_kit::FillSharedClips(a);
  a.bonk = Tone("bonk");
  a.dun = Tone("Dun");
  a.join = Tone("join");
  a.leave = Tone("leave");
  a.targetDestroyed = Tone("targetDestroyed");
  a.pickUp = Tone("pickup");
  a.switchGunSound = Tone("switchGunSound", 0.2f);
  a.fleshHit = Tone("fleshHit", 0.2f);
  a.badgeSound = Tone("badgeSound");
  a.danceClip = Tone("danceClip", 3.5f);
  a.victory = Tone("victory", 2.0f);
  a.defeat = Tone("defeat", 2.0f);
  a.nani = Tone("nani", 1.0f);
  a.oof = Tone("oof");
  engine::Transform* at = a.transform();
  a.dayAmb = Music(at, "DayAmbience", 8.0f);
  a.nightAmb = Music(at, "NightAmbience", 8.0f);
  a.driftMusic = Music(at, "DriftMusic", 8.0f);
  a.danceMusic = Music(at, "DanceMusic", 3.5f);
}

engine::Ref<engine::ParticleSystem> Effect(const char* name, engine::Transform* parent, engine::Color colour, float size,
                                           float speed, float rate) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->duration = 0.2f;
  ps->emissionRate = rate;
  ps->startColor = colour;
  ps->startSize = size;
  ps->startSpeed = speed;
  ps->startLifetime = 0.8f;
  ps->shapeAngle = 70.0f;
  ps->shapeRadius = 0.3f;
  ps->gravityModifier = 0.5f;
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return engine::Ref<engine::ParticleSystem>(ps);
}

void FillEffects(MPFxManager& fx) {
  engine::Transform* at = fx.transform();
  fx.fencePs = Effect("FencePs", at, {0.55f, 0.4f, 0.25f}, 0.25f, 4.0f, 200.0f);
  fx.treePs = Effect("TreePs", at, {0.2f, 0.55f, 0.2f}, 0.3f, 3.0f, 200.0f);
  fx.carSpawnPs = Effect("CarSpawnPs", at, {0.9f, 0.9f, 0.9f}, 0.6f, 3.0f, 300.0f);
  fx.musicPs = Effect("MusicPs", at, {0.4f, 0.6f, 1.0f}, 0.2f, 1.0f, 30.0f);
  fx.dustPs = Effect("DustPs", at, {0.6f, 0.55f, 0.45f}, 0.5f, 1.5f, 100.0f);
  fx.snowPs = Effect("SnowPs", at, {1.0f, 1.0f, 1.0f}, 0.05f, 0.5f, 50.0f);
  fx.smokeFirePs = Effect("SmokeFirePs", at, {0.3f, 0.3f, 0.3f}, 0.8f, 1.0f, 60.0f);
  fx.sparksPs = Effect("SparksPs", at, {1.0f, 0.85f, 0.4f}, 0.06f, 6.0f, 200.0f);
  fx.skyMat = scene_kit::Paint("MatchSky", {0.55f, 0.7f, 0.9f});
  // A second blast while the first plays takes a copy, and only what a template built
  // can be copied: the explosion comes from one.
  engine::Engine::Current().RegisterTemplate(kExplosionTemplate, [] {
    engine::GameObject* o = engine::GameObject::Create(kExplosionTemplate);
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.15f;
    ps->emissionRate = 600.0f;
    ps->startColor = engine::Color(1.0f, 0.55f, 0.1f);
    ps->startSize = 1.6f;
    ps->startSpeed = 7.0f;
    ps->startLifetime = 0.9f;
    ps->shapeAngle = 80.0f;
    ps->shapeRadius = 0.2f;
    ps->gravityModifier = 0.3f;
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    return o;
  });
  if (engine::ParticleSystem* old = fx.explosionPs.get()) engine::Destroy(old->gameObject());
  if (engine::GameObject* explosion = engine::Instantiate(kExplosionTemplate, at)) {
    fx.explosionPs = engine::Ref<engine::ParticleSystem>(explosion->GetComponent<engine::ParticleSystem>());
  }
  fx.skyMat->SetColor("_Tint", engine::Color(0.4922f, 0.4922f, 0.4922f, 1.0f));
}

/// The ground and wheel settings the car physics reads.
void BuildVehicleSettings() {
  engine::GameObject* root = engine::GameObject::Create("GlobalControl");
  auto* global = root->AddComponent<GlobalControl>();
  const int mask = vehicle_templates::WheelCastMask();
  global->wheelCastMask = mask;
  global->groundMask = mask;
  global->damageMask = mask;
  auto* surfaces = root->AddComponent<GroundSurfaceMaster>();
  GroundSurface ground;
  ground.name = "Ground";
  ground.friction = 1.0f;
  ground.tireSnd = Tone("tyre screech", 1.0f);
  ground.rimSnd = ground.tireSnd;
  ground.tireRimSnd = ground.tireSnd;
  surfaces->surfaceTypes = {ground};
}

/// The car camera: a rig that follows, an anchor that rolls and tilts, the camera.
void BuildCarCamera(MPGameManager& match) {
  engine::GameObject* rig = engine::GameObject::Create("MatchCarCamera");
  engine::GameObject* anchor = engine::GameObject::Create("CamAnchor", rig->transform());
  engine::GameObject* eye = engine::GameObject::Create("Camera", anchor->transform());
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.3f;
  camera->depth = 1.0f;
  eye->AddComponent<engine::AudioListener>();
  auto* follow = rig->AddComponent<CameraControl>();
  follow->cam = camera;
  follow->camAnchor = anchor->transform();
  auto* input = rig->AddComponent<BasicCameraInput>();
  input->cam = follow;
  input->xInputAxis = "Mouse X";
  input->yInputAxis = "Mouse Y";
  match.carCam = engine::Ref<CameraControl>(follow);
  match.carCamInput = engine::Ref<BasicCameraInput>(input);
  rig->SetActive(false);
}

/// The layer rays pass through.
constexpr int kIgnoreRaycastLayer = 2;

engine::GameObject* Volume(const char* name, const char* tag, Vector3 at, Vector3 size) {
  engine::GameObject* v = engine::GameObject::Create(name);
  v->tag = tag;
  // Shots and looks go through what only the avatars' walking in should notice (the
  // gang inside its zone stays a target).
  v->SetLayer(kIgnoreRaycastLayer);
  v->transform()->SetPosition(at);
  auto* box = v->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return v;
}

void BuildPortals(MPGameManager& match) {
  const engine::MaterialPtr glow = scene_kit::Paint("MatchPortal", {0.55f, 0.2f, 0.9f});
  const Vector3 ends[] = {kMap0 + Vector3(-22.0f, 1.2f, 12.0f), kMap0 + Vector3(22.0f, 1.2f, -12.0f)};
  engine::Ref<engine::Transform>* fields[] = {&match.portal1, &match.portal2};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* portal = Volume("Portal", "Untagged", ends[i], {1.6f, 2.4f, 1.6f});
    scene_kit::Shape("Ring", portal->transform(), Vector3::zero(), {1.4f, 2.2f, 0.15f}, glow);
    *fields[i] = engine::Ref<engine::Transform>(portal->transform());
  }
}

/// The spooky corner: a trigger volume whose creature hides under the floor until an
/// avatar walks in; then it leaps up in front of that avatar with its scream.
void BuildSpooky(const MPAudioManager* audio) {
  const Vector3 at = kMap0 + Vector3(-22.0f, 0.0f, -22.0f);
  engine::GameObject* creature = Volume("Spooky", "Spooky", at, {4.0f, 3.0f, 4.0f});
  creature->GetComponent<engine::BoxCollider>()->SetCenter({0.0f, 1.5f, 0.0f});
  engine::GameObject* body = engine::GameObject::Create("Body", creature->transform());
  const engine::MaterialPtr sheet = scene_kit::Paint("MatchGhost", {0.92f, 0.92f, 0.95f});
  const engine::MaterialPtr eyes = scene_kit::Paint("MatchGhostEyes", {1.0f, 0.1f, 0.05f});
  scene_kit::Shape("Torso", body->transform(), {0.0f, 0.9f, 0.0f}, {0.9f, 1.8f, 0.6f}, sheet);
  scene_kit::Shape("Head", body->transform(), {0.0f, 2.1f, 0.0f}, {0.7f, 0.7f, 0.7f}, sheet);
  // Its face looks back along its forward axis, at whoever it lands in front of.
  for (float side : {-1.0f, 1.0f}) {
    scene_kit::Shape("Eye", body->transform(), {0.15f * side, 2.2f, -0.36f}, {0.12f, 0.12f, 0.05f}, eyes);
  }
  auto* scare = creature->AddComponent<JumpScare>();
  // Its area is its own spot: it waits where it was put.
  scare->boundXZ = engine::Vector4(at.x, at.x, at.z, at.z);
  scare->yPos = at.y;
  auto* scream = creature->AddComponent<engine::AudioSource>();
  scream->playOnAwake = false;
  if (audio != nullptr) scream->clip = audio->jumpScare;
  // Hidden under the floor; the trigger "Scare" throws it up, and it stays up.
  const anim_kit::Pose rest{Vector3::zero(), Vector3::zero()};
  auto hidden = anim_kit::Clip("Hidden", 1.0f, true);
  anim_kit::AddPoseCurves(*hidden, "Body", rest, {{0.0f, {0.0f, -3.0f, 0.0f}, {}}, {1.0f, {0.0f, -3.0f, 0.0f}, {}}});
  auto leap = anim_kit::Clip("Scare", 0.8f);
  anim_kit::AddPoseCurves(*leap, "Body", rest,
                          {{0.0f, {0.0f, -1.2f, 0.0f}, {}}, {0.25f, {0.0f, 0.6f, 0.0f}, {-15.0f, 0.0f, 0.0f}}, {0.8f, {}, {}}});
  auto shown = anim_kit::Clip("Shown", 1.0f, true);
  anim_kit::AddPoseCurves(*shown, "Body", rest, {{0.0f, {}, {}}, {1.0f, {}, {}}});
  auto controller = std::make_shared<engine::AnimatorController>("MatchScare");
  controller->AddTrigger("Scare");
  engine::AnimatorLayer& layer = controller->AddLayer("Base Layer");
  layer.AddState("Hidden", hidden);
  layer.AddState("Scare", leap);
  layer.AddState("Shown", shown);
  layer.AddTransition("Hidden", "Scare").When("Scare");
  layer.AddTransition("Scare", "Shown").hasExitTime = true;
  creature->AddComponent<engine::Animator>(controller);
}

}  // namespace

void BuildMatchProps(MPGameManager& match) {
  if (MPAudioManager* audio = match.GetComponent<MPAudioManager>()) FillClips(*audio);
  if (MPFxManager* fx = match.GetComponent<MPFxManager>()) FillEffects(*fx);
  vehicle_templates::Register(engine::Engine::Current());
  BuildVehicleSettings();
  BuildCarCamera(match);
  if (match.selectedMapId != 0) return;
  // The map's car is the room's network car (SandBoxManager); its controls are wired on entry.
  BuildPortals(match);
  Volume("Inter", "Inter", kMap0 + Vector3(0.0f, 1.5f, -22.0f), {10.0f, 3.0f, 4.0f});
  BuildSpooky(match.GetComponent<MPAudioManager>());
  engine::GameObject* gang = Volume("GANG", "Untagged", kMap0 + Vector3(22.0f, 1.5f, 22.0f), {6.0f, 3.0f, 6.0f});
  BuildMatchPeople(*gang->transform());
  BuildMatchVehicles(match, kMap0);
}

}  // namespace game

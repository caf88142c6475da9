// The match avatar: the first-person rig its owner plays with (camera, look, gun
// controller with the match weapons, arms) and the body every other client sees (a
// capsule with a head, the gun models by id, the point the name tag hangs from), with
// its emoji, dance camera and ragdoll.

#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_weapon.h"
#include "game/player/look.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

using scene_kit::Paint;
using scene_kit::Shape;

// The match weapons by gun id: kind, walking factor, zoom, pellets, model size.
struct GunSpec {
  const char* name;
  WeaponType type;
  float walkSpeedX;
  float scopeX;
  int32_t rays;
  engine::Vector3 size;
};
constexpr GunSpec kGuns[] = {
    {"Fists", WeaponType::Hand, 1.0f, 1.2f, 1, {0.08f, 0.08f, 0.08f}},
    {"Rifle", WeaponType::Rifle, 0.9f, 2.0f, 1, {0.08f, 0.12f, 0.8f}},
    {"Grenade", WeaponType::Grenade, 1.0f, 1.2f, 1, {0.12f, 0.12f, 0.12f}},
    {"Bat", WeaponType::Hand, 1.0f, 1.2f, 1, {0.06f, 0.06f, 0.8f}},
    {"Sniper", WeaponType::Rifle, 0.8f, 4.0f, 1, {0.07f, 0.1f, 1.1f}},
    {"Launcher", WeaponType::launcher, 0.7f, 2.0f, 1, {0.16f, 0.16f, 1.0f}},
    {"Pistol", WeaponType::Pistol, 1.0f, 1.5f, 1, {0.06f, 0.12f, 0.25f}},
    {"Shotgun", WeaponType::ShotGun, 0.9f, 1.5f, 8, {0.09f, 0.1f, 0.9f}},
    {"Smg", WeaponType::Rifle, 1.0f, 1.8f, 1, {0.07f, 0.14f, 0.5f}},
    {"Revolver", WeaponType::Pistol, 1.0f, 1.5f, 1, {0.07f, 0.12f, 0.3f}},
    {"BoogieBomb", WeaponType::Grenade, 1.0f, 1.2f, 1, {0.12f, 0.12f, 0.12f}},
    {"Sniper8x", WeaponType::Rifle, 0.75f, 8.0f, 1, {0.07f, 0.1f, 1.2f}},
};

engine::AnimatorControllerPtr ArmsController() {
  auto c = std::make_shared<engine::AnimatorController>("MatchArms");
  c->AddFloat("walkSpeed").AddFloat("Sprint").AddFloat("SprintX", 1.0f).AddTrigger("Jump");
  c->AddBool("hasPistol").AddBool("Aim").AddBool("AimSniper").AddBool("AimSniper8x");
  engine::AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Idle");
  base.AddState("Run");
  return c;
}

engine::AnimatorControllerPtr BodyController() {
  auto c = std::make_shared<engine::AnimatorController>("MatchBody");
  c->AddFloat("fwd").AddFloat("strafe").AddTrigger("Turn").AddTrigger("Jump");
  c->AddBool("Crouch").AddBool("Prone").AddBool("HasRifle").AddBool("IsAiming").AddInt("DanceId");
  c->AddLayer("Base Layer").AddState("Idle");
  return c;
}

void BuildFirstPersonRig(engine::Transform& root) {
  engine::GameObject* holder = engine::GameObject::Create("FirstPersonCharacter", &root);
  holder->transform()->SetLocalPosition({0.0f, 1.8f, 0.0f});
  engine::GameObject* cam = engine::GameObject::Create("FirstPersonCharacter_Cam", holder->transform());
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 66.0f;
  camera->nearClipPlane = 0.05f;
  cam->AddComponent<engine::AudioListener>();
  cam->AddComponent<Look>();
  cam->AddComponent<Grabber>();
  auto* shooter = cam->AddComponent<MPShooter>();

  engine::GameObject* arms = engine::GameObject::Create("ArmRig", cam->transform());
  arms->AddComponent<engine::Animator>(ArmsController());
  engine::GameObject* sway = engine::GameObject::Create("Sway", arms->transform());
  const engine::MaterialPtr skin = Paint("MatchArms", {0.85f, 0.62f, 0.48f});
  const engine::MaterialPtr metal = Paint("MatchGunMetal", {0.12f, 0.12f, 0.14f});
  Shape("ArmL", sway->transform(), {-0.22f, -0.3f, 0.35f}, {0.09f, 0.09f, 0.5f}, skin);
  Shape("ArmR", sway->transform(), {0.22f, -0.3f, 0.3f}, {0.09f, 0.09f, 0.5f}, skin);
  for (const GunSpec& spec : kGuns) {
    engine::GameObject* gun = engine::GameObject::Create(spec.name, sway->transform());
    gun->transform()->SetLocalPosition({0.2f, -0.22f, 0.55f});
    Shape("Model", gun->transform(), engine::Vector3::zero(), spec.size, metal);
    auto* weapon = gun->AddComponent<MPWeapon>();
    weapon->type = spec.type;
    weapon->walkSpeedX = spec.walkSpeedX;
    weapon->scopeX = spec.scopeX;
    weapon->raysPerBullet = spec.rays;
    shooter->Guns.emplace_back(weapon);
    gun->SetActive(false);
  }
}

void BuildBody(engine::Transform& root) {
  engine::GameObject* avatar = engine::GameObject::Create("Avatar", &root);
  engine::GameObject* model = engine::GameObject::Create("Model", avatar->transform());
  model->tag = "OnlinePlayer";
  auto* capsule = model->AddComponent<engine::CapsuleCollider>();
  const MPPlayerController::CapsuleShape standing = MPPlayerController::StanceCapsule(0);
  capsule->SetDirection(standing.axis);
  capsule->SetCenter(standing.center);
  capsule->SetHeight(standing.height);
  capsule->SetRadius(0.35f);
  model->AddComponent<engine::Animator>(BodyController());
  auto* ik = model->AddComponent<AvatarIk>();

  const engine::MaterialPtr skin = Paint("MatchSkin", {0.85f, 0.62f, 0.48f});
  const engine::MaterialPtr shirt = Paint("MatchShirt", {0.3f, 0.32f, 0.38f});
  const engine::MaterialPtr pants = Paint("MatchPants", {0.18f, 0.2f, 0.26f});
  const engine::MaterialPtr metal = Paint("MatchGunMetal", {0.12f, 0.12f, 0.14f});
  engine::GameObject* visual = engine::GameObject::Create("Visual", model->transform());
  Shape("Legs", visual->transform(), {0.0f, 0.45f, 0.0f}, {0.45f, 0.9f, 0.3f}, pants);
  Shape("Torso", visual->transform(), {0.0f, 1.2f, 0.0f}, {0.55f, 0.65f, 0.32f}, shirt);
  Shape("ArmL", visual->transform(), {-0.36f, 1.2f, 0.1f}, {0.15f, 0.6f, 0.15f}, shirt);
  Shape("ArmR", visual->transform(), {0.36f, 1.2f, 0.1f}, {0.15f, 0.6f, 0.15f}, shirt);
  engine::GameObject* neck = engine::GameObject::Create("Neck", model->transform());
  neck->transform()->SetLocalPosition({0.0f, 1.55f, 0.0f});
  engine::GameObject* head = Shape("Head", neck->transform(), {0.0f, 0.2f, 0.0f}, {0.34f, 0.34f, 0.34f}, skin);
  head->AddComponent<engine::BoxCollider>();
  Shape("Eyes", head->transform(), {0.0f, 0.1f, 0.5f}, {0.7f, 0.15f, 0.05f}, Paint("MatchEyes", {0.05f, 0.05f, 0.05f}));
  ik->head = engine::Ref<engine::Transform>(head->transform());
  engine::GameObject* anchor = engine::GameObject::Create("NameTagAnchor", model->transform());
  anchor->transform()->SetLocalPosition({0.0f, 2.25f, 0.0f});
  engine::GameObject* guns = engine::GameObject::Create("Guns", model->transform());
  guns->transform()->SetLocalPosition({0.3f, 1.15f, 0.35f});
  for (const GunSpec& spec : kGuns) {
    engine::GameObject* gun = engine::GameObject::Create(spec.name, guns->transform());
    Shape("Model", gun->transform(), engine::Vector3::zero(), spec.size * 1.2f, metal);
    engine::GameObject* grip = engine::GameObject::Create("LeftHand", gun->transform());
    grip->transform()->SetLocalPosition({0.0f, 0.0f, spec.size.z * 0.4f});
    gun->SetActive(false);
  }
  avatar->SetActive(false);
}

}  // namespace

void BuildAvatar(engine::Transform& root) {
  root.gameObject()->tag = "Player";
  auto* body = root.gameObject()->AddComponent<engine::CharacterController>();
  body->SetHeight(1.8f);
  body->SetRadius(0.35f);
  body->SetCenter({0.0f, 0.9f, 0.0f});
  root.gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
  auto* walker = root.gameObject()->AddComponent<engine::FirstPersonController>();
  walker->runSpeed = 7.5f;
  BuildFirstPersonRig(root);
  BuildBody(root);
  const engine::MaterialPtr cloth = Paint("MatchRagdoll", {0.3f, 0.32f, 0.38f});
  engine::GameObject* ragdoll = engine::GameObject::Create("Ragdoll", &root);
  Shape("Body", ragdoll->transform(), {0.0f, 0.3f, 0.0f}, {0.5f, 0.3f, 1.6f}, cloth);
  ragdoll->SetActive(false);
  engine::GameObject* emoji = Shape("Emoji", &root, {0.0f, 2.7f, 0.0f}, {0.3f, 0.3f, 0.05f}, Paint("MatchEmoji", {1.0f, 0.85f, 0.1f}));
  emoji->SetActive(false);
  engine::GameObject* dance = engine::GameObject::Create("DanceCam", &root);
  dance->transform()->SetLocalPosition({0.0f, 2.0f, -3.5f});
  dance->AddComponent<engine::Camera>();
  dance->SetActive(false);
  // Last, so that it finds every part above when it wakes.
  root.gameObject()->AddComponent<MPPlayerController>();
}

}  // namespace game

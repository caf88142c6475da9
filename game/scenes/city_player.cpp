// The character: the walking body, the look camera with its gun controller and probe
// (its weapons are built by city_weapons.cpp), the ragdoll with its hand copies and
// money popups, and the selfie model; and the
// hub's pieces around it: the two characters' standing points, the fly-over camera rig,
// the guide arrow and the destination marker.

#include <string>

#include "engine/addons/first_person_controller.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/depth_of_field.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/player/look.h"
#include "game/player/player_controller.h"
#include "game/player/player_ragdoll.h"
#include "game/player/ragdoll_bones.h"
#include "game/player/ragdoll_collider.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/city_weapons.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/services/selfie.h"
#include "game/weapons/grabber.h"
#include "game/weapons/shooter.h"

namespace game {

namespace {

using scene_kit::Paint;
using scene_kit::Shape;

// Where each character stands at the start: the first downtown, the second at the docks.
struct StandingPoint {
  engine::Vector3 position;
  float yaw;
};
constexpr StandingPoint kStandingPoints[] = {{{0.0f, 0.05f, 0.0f}, 0.0f}, {{400.0f, 0.05f, 20.0f}, -90.0f}};

// The floating money popup of a hard landing: a panel whose first child's first child
// is the amount.
constexpr const char* kPopupTemplate = "RagdollMoneyPopup";

void RegisterMoneyPopup() {
  engine::Engine::Current().RegisterTemplate(kPopupTemplate, [] {
    engine::GameObject* popup = engine::GameObject::Create("MoneyPopup");
    engine::RectTransform* rect = engine::RectTransform::Of(popup);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({200, 70});
    popup->AddComponent<engine::Image>()->color = engine::Color(0.05f, 0.2f, 0.05f, 0.75f);
    popup->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* frame = ui_kit::FullGroup(*popup, "Frame");
    ui_kit::Label(*frame, "Amount", "", {0, 0}, {200, 70}, 48)->color = engine::Color(0.45f, 1.0f, 0.35f);
    return popup;
  });
}

// The ragdoll: the root body (hips, legs hanging from it), then the body the stand-up
// watches (chest, jointed to the hips), whose fourth child is the electric-shock effect
// and whose fifth holds the hand copies, then its camera. The root is placed 1 m below
// the character's feet, so the bodies stand 1 m higher in it. Every part pays for hard
// landings onto its own popup canvas and bulges when hit.
void BuildRagdoll(PlayerController& player) {
  engine::GameObject* ragdoll = engine::GameObject::Create("PlayerRagdoll");
  const engine::MaterialPtr skin = Paint("Ragdoll", {0.85f, 0.55f, 0.4f});
  const engine::MaterialPtr cloth = Paint("RagdollCloth", {0.2f, 0.3f, 0.6f});
  const engine::MaterialPtr trousers = Paint("RagdollTrousers", {0.25f, 0.22f, 0.2f});
  engine::GameObject* hips = Shape("Hips", ragdoll->transform(), engine::Vector3(0, 1.9f, 0), engine::Vector3(0.45f, 0.5f, 0.3f), cloth);
  hips->AddComponent<engine::BoxCollider>();
  auto* root = hips->AddComponent<engine::Rigidbody>();
  root->SetMass(20.0f);
  Shape("LegL", hips->transform(), engine::Vector3(-0.25f, -1.3f, 0), engine::Vector3(0.4f, 1.8f, 0.8f), trousers);
  Shape("LegR", hips->transform(), engine::Vector3(0.25f, -1.3f, 0), engine::Vector3(0.4f, 1.8f, 0.8f), trousers);
  engine::GameObject* chest = Shape("Chest", ragdoll->transform(), engine::Vector3(0, 2.45f, 0), engine::Vector3(0.5f, 0.6f, 0.3f), cloth);
  chest->AddComponent<engine::BoxCollider>();
  chest->AddComponent<engine::Rigidbody>()->SetMass(20.0f);
  chest->AddComponent<engine::CharacterJoint>()->SetConnectedBody(root);
  Shape("Head", chest->transform(), engine::Vector3(0, 0.75f, 0), engine::Vector3(0.6f, 0.6f, 0.9f), skin);
  Shape("ArmL", chest->transform(), engine::Vector3(-0.7f, 0, 0), engine::Vector3(0.35f, 0.9f, 0.5f), skin);
  Shape("ArmR", chest->transform(), engine::Vector3(0.7f, 0, 0), engine::Vector3(0.35f, 0.9f, 0.5f), skin);
  Shape("ShockFx", chest->transform(), engine::Vector3::zero(), engine::Vector3(1.3f, 1.3f, 1.3f),
        Paint("Shock", {0.5f, 0.8f, 1.0f}))->SetActive(false);
  // Unscaled under the chest, so the props in it keep their own proportions.
  engine::GameObject* hand = engine::GameObject::Create("RightHand", chest->transform());
  hand->transform()->SetLocalPosition(engine::Vector3(0.7f, -0.5f, 0.6f));
  hand->transform()->SetLocalScale(engine::Vector3(1 / 0.5f, 1 / 0.6f, 1 / 0.3f));
  engine::GameObject* camera = engine::GameObject::Create("RagdollCam", ragdoll->transform());
  // The view while the walking camera is away: screen positions are taken from it.
  camera->tag = "MainCamera";
  camera->transform()->SetLocalPosition(engine::Vector3(0, 3.5f, -3.5f));
  camera->transform()->SetLocalRotation(engine::Quaternion::Euler(25, 0, 0));
  camera->AddComponent<engine::Camera>();  // shows whenever the ragdoll does

  // Popups go on a canvas of the ragdoll's own, never on the display's.
  RegisterMoneyPopup();
  engine::GameObject* popups = ui_kit::ScreenCanvas("RagdollPopupCanvas", 5);
  for (engine::GameObject* part : {hips, chest}) {
    auto* thud = part->AddComponent<engine::AudioSource>();
    thud->playOnAwake = false;
    auto* payer = part->AddComponent<RagdollCollider>();
    payer->aud = thud;
    payer->ragdollText = kPopupTemplate;
    payer->ragdollCanvas = popups->transform();
    part->AddComponent<RagdollBones>();
  }

  auto* body = ragdoll->AddComponent<PlayerRagdoll>();  // after the bodies: it collects them when created
  body->cam = camera->transform();
  body->shockForce = 10.0f;
  engine::GameObject* handyCam = Shape("HandyCam", hand->transform(), engine::Vector3(0, 0.05f, 0.1f),
                                       engine::Vector3(0.08f, 0.16f, 0.02f), Paint("HandyCam", {0.1f, 0.1f, 0.12f}));
  Shape("Lens", handyCam->transform(), engine::Vector3(0.2f, 0.3f, 0.6f), engine::Vector3(0.3f, 0.15f, 0.5f),
        Paint("Lens", {0.3f, 0.5f, 0.8f}));
  handyCam->SetActive(false);
  body->HandyCam = handyCam;
  ragdoll->SetActive(false);
  player.PlayerRagdoll = ragdoll->transform();
  player.PlayerRoot = root;
  player.ragdollCam = camera->transform();
}

// The ragdoll's hand copy of each gun, by gun id: a plain shape of the gun's kind; the
// bare hands hold nothing.
void BuildHandCopies(const PlayerController& player, const Shooter& shooter) {
  engine::Transform* ragdoll = player.PlayerRagdoll.get();
  auto* body = ragdoll != nullptr ? ragdoll->gameObject()->GetComponent<PlayerRagdoll>() : nullptr;
  engine::Transform* hand = ragdoll != nullptr ? ragdoll->Find("Chest/RightHand") : nullptr;
  if (body == nullptr || hand == nullptr) return;
  const engine::MaterialPtr metal = Paint("HandGun", {0.12f, 0.12f, 0.14f});
  const engine::MaterialPtr olive = Paint("HandThrowable", {0.3f, 0.36f, 0.18f});
  body->weapons.clear();
  for (const engine::Ref<Weapon>& gun : shooter.Guns) {
    const Weapon* weapon = gun.get();
    const std::string name = weapon != nullptr ? weapon->gameObject()->name : std::string("Gun");
    engine::GameObject* copy = nullptr;
    switch (weapon != nullptr ? weapon->type : WeaponType::Hand) {
      case WeaponType::Hand:
        copy = engine::GameObject::Create(name, hand);
        break;
      case WeaponType::Pistol:
        copy = Shape(name, hand, engine::Vector3(0, 0, 0.1f), engine::Vector3(0.06f, 0.14f, 0.24f), metal);
        break;
      case WeaponType::Grenade:
        copy = Shape(name, hand, engine::Vector3(0, 0, 0.05f), engine::Vector3(0.14f, 0.16f, 0.14f), olive);
        break;
      case WeaponType::launcher:
        copy = Shape(name, hand, engine::Vector3(0, 0.1f, 0.2f), engine::Vector3(0.16f, 0.16f, 1.1f), olive);
        break;
      case WeaponType::Rifle:
      case WeaponType::ShotGun:
        copy = Shape(name, hand, engine::Vector3(0, 0, 0.3f), engine::Vector3(0.07f, 0.16f, 0.8f), metal);
        break;
    }
    copy->SetActive(false);
    body->weapons.emplace_back(copy);
  }
}

// The model the selfie camera films, a body of boxes with one headwear per character
// and the random look items, and the selfie camera facing it.
void BuildSelfieModel(PlayerController& player, engine::Transform& eye) {
  engine::GameObject* model = engine::GameObject::Create("SelfieGonk", player.transform());
  auto* selfie = model->AddComponent<Selfie>();
  player.playerMat = Paint("PlayerBody", {1, 1, 1});
  player.jackTex = scene_kit::PlainTexture("JackSkin", {0.85f, 0.6f, 0.45f});
  player.mikeTex = scene_kit::PlainTexture("MikeSkin", {0.55f, 0.38f, 0.25f});
  const engine::MaterialPtr cloth = Paint("SelfieCloth", {0.2f, 0.3f, 0.6f});
  Shape("Legs", model->transform(), engine::Vector3(0, 0.45f, 0), engine::Vector3(0.4f, 0.9f, 0.25f), cloth);
  Shape("Body", model->transform(), engine::Vector3(0, 1.2f, 0), engine::Vector3(0.5f, 0.7f, 0.3f), cloth);
  engine::GameObject* head = engine::GameObject::Create("HeadBone", model->transform());
  head->transform()->SetLocalPosition(engine::Vector3(0, 1.75f, 0));
  Shape("Head", head->transform(), engine::Vector3::zero(), engine::Vector3(0.3f, 0.35f, 0.3f), player.playerMat);
  // The right arm holds the phone out toward the camera.
  engine::GameObject* arm = engine::GameObject::Create("RightArm", model->transform());
  arm->transform()->SetLocalPosition(engine::Vector3(0.32f, 1.45f, 0));
  Shape("Sleeve", arm->transform(), engine::Vector3(0, -0.3f, 0), engine::Vector3(0.12f, 0.6f, 0.12f), cloth);
  engine::GameObject* hand = engine::GameObject::Create("HandTarget", model->transform());
  hand->transform()->SetLocalPosition(engine::Vector3(0.25f, 1.7f, 1.0f));
  selfie->head = head->transform();
  selfie->rightArm = arm->transform();
  selfie->handTarget = hand->transform();
  auto items = [&](const char* kind, int count, engine::Vector3 at, engine::Vector3 size, engine::Color color) {
    std::vector<engine::Ref<engine::GameObject>> list;
    const engine::MaterialPtr paint = Paint(kind, color);
    for (int i = 0; i < count; ++i) {
      engine::GameObject* item =
          Shape(std::string(kind) + std::to_string(i), model->transform(), at, size * (1.0f + 0.15f * i), paint);
      item->SetActive(false);
      list.emplace_back(item);
    }
    return list;
  };
  selfie->headwear = items("Headwear", 2, {0, 2.0f, 0}, {0.34f, 0.12f, 0.34f}, {0.8f, 0.1f, 0.1f});
  selfie->moustache = items("Moustache", 4, {0, 1.68f, 0.16f}, {0.16f, 0.03f, 0.02f}, {0.2f, 0.12f, 0.05f});
  selfie->beard = items("Beard", 4, {0, 1.6f, 0.15f}, {0.26f, 0.1f, 0.04f}, {0.2f, 0.12f, 0.05f});
  selfie->eyewear = items("Eyewear", 4, {0, 1.78f, 0.16f}, {0.3f, 0.06f, 0.02f}, {0.05f, 0.05f, 0.05f});
  model->SetActive(false);
  player.selfieGonk = model;

  // Held out at arm's length in front of the face, looking back at it.
  engine::GameObject* selfieCam = engine::GameObject::Create("SelfieCam", eye.parent());
  selfieCam->transform()->SetLocalPosition(engine::Vector3(0.2f, 0, 1.2f));
  selfieCam->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
  player.selfieCam = selfieCam->AddComponent<engine::Camera>();
  selfie->headTargetCam = selfieCam->transform();
  auto* dof = selfieCam->AddComponent<engine::DepthOfField>();
  dof->SetEnabled(false);
  selfie->dof = dof;
  selfieCam->SetActive(false);
}

// First-person arms of boxes under the look camera, skinned with the body material.
engine::Transform* BuildArmRig(PlayerController& player, engine::Transform& eye) {
  engine::GameObject* rig = engine::GameObject::Create("ArmRig", &eye);
  const engine::MaterialPtr sleeve = Paint("Sleeve", {0.2f, 0.3f, 0.6f});
  Shape("SleeveRight", rig->transform(), engine::Vector3(0.32f, -0.3f, 1.15f), engine::Vector3(0.07f, 0.07f, 0.35f), sleeve);
  Shape("HandRight", rig->transform(), engine::Vector3(0.32f, -0.29f, 1.36f), engine::Vector3(0.06f, 0.07f, 0.09f), player.playerMat);
  return rig->transform();
}

// The kinematic anchor 2 m ahead of the view that held bodies hang on.
engine::Rigidbody* BuildGrabAnchor(engine::Transform& eye) {
  engine::GameObject* anchor = engine::GameObject::Create("GrabAnchor", &eye);
  anchor->transform()->SetLocalPosition(engine::Vector3(0, 0, 2));
  auto* body = anchor->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  return body;
}

engine::AnimatorControllerPtr CharacterController() {
  auto controller = std::make_shared<engine::AnimatorController>("Character");
  controller->AddBool("Aim").AddBool("ShowFx").AddFloat("walkSpeed");
  controller->AddLayer("Base Layer").AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
  return controller;
}

// The fly-over rig with its listening camera, the guide arrow and the destination marker.
void BuildHubPieces(GameManager& hub) {
  for (size_t i = 0; i < std::size(kStandingPoints); ++i) {
    engine::GameObject* point = engine::GameObject::Create("GonkPosition" + std::to_string(i));
    point->transform()->SetPositionAndRotation(kStandingPoints[i].position,
                                               engine::Quaternion::Euler(0, kStandingPoints[i].yaw, 0));
    hub.gonkPositions.emplace_back(point->transform());
  }

  engine::GameObject* rig = engine::GameObject::Create("SwitchCamAnchor");
  engine::GameObject* camera = engine::GameObject::Create("SwitchCam", rig->transform());
  camera->AddComponent<engine::Camera>()->farClipPlane = 2000.0f;
  camera->AddComponent<engine::AudioListener>()->SetEnabled(false);
  rig->SetActive(false);
  hub.switchCamAnchor = rig->transform();

  const engine::MaterialPtr bright = Paint("Guide", {1.0f, 0.85f, 0.1f});
  engine::GameObject* arrow = engine::GameObject::Create("WorldArrow");
  Shape("Shaft", arrow->transform(), engine::Vector3(0, 0, -0.25f), engine::Vector3(0.15f, 0.15f, 0.9f), bright);
  for (float side : {-1.0f, 1.0f}) {
    engine::GameObject* barb = Shape(side < 0 ? "BarbLeft" : "BarbRight", arrow->transform(),
                                     engine::Vector3(0.17f * side, 0, 0.12f), engine::Vector3(0.12f, 0.12f, 0.5f), bright);
    barb->transform()->SetLocalRotation(engine::Quaternion::Euler(0, -35.0f * side, 0));
  }
  arrow->SetActive(false);
  hub.worldArrow = arrow->transform();
  hub.playerArrowOffset = engine::Vector3(0, 0, 2.5f);
  hub.carArrowOffset = engine::Vector3(0, 2.0f, 6.0f);

  engine::GameObject* marker = engine::GameObject::Create("WorldMarker");
  // Down the road ahead of the start until a destination moves it.
  marker->transform()->SetPosition(engine::Vector3(0, 0, 120));
  Shape("Pillar", marker->transform(), engine::Vector3(0, 40, 0), engine::Vector3(2, 80, 2), Paint("Marker", {0.1f, 0.9f, 1.0f}));
  marker->SetActive(false);
  hub.worldMarker = marker->transform();
}

}  // namespace

void BuildCityPlayer() {
  engine::GameObject* body = engine::GameObject::Create("Player");
  body->tag = "Player";
  body->transform()->SetPosition(kStandingPoints[0].position);
  auto* capsule = body->AddComponent<engine::CharacterController>();
  capsule->SetHeight(2.0f);
  capsule->SetCenter(engine::Vector3(0, 1, 0));
  body->AddComponent<engine::AudioSource>()->playOnAwake = false;
  body->AddComponent<engine::Animator>(CharacterController());
  // A jump stays well under the second in the air after which a landing hurts.
  body->AddComponent<engine::FirstPersonController>()->jumpSpeed = 8.0f;

  engine::GameObject* pivot = engine::GameObject::Create("CameraPivot", body->transform());
  pivot->transform()->SetLocalPosition(engine::Vector3(0, 1.8f, 0));
  engine::GameObject* eye = engine::GameObject::Create("FirstPersonCharacter_Cam", pivot->transform());
  eye->tag = "MainCamera";
  eye->AddComponent<engine::Camera>();
  eye->AddComponent<Look>();
  auto* probe = eye->AddComponent<Grabber>();
  // Trigger volumes sit on the ignore-raycast layer: the view sees through them.
  probe->grabLayer = engine::Physics::DefaultRaycastLayers;
  probe->focusLayer = engine::Physics::DefaultRaycastLayers;
  auto* shooter = eye->AddComponent<Shooter>();

  auto* player = body->AddComponent<PlayerController>();
  BuildRagdoll(*player);
  BuildSelfieModel(*player, *eye->transform());
  player->armRig = BuildArmRig(*player, *eye->transform());
  player->grabBody = BuildGrabAnchor(*eye->transform());
  // After the selfie model, whose body material the bare hands share.
  BuildCityWeapons(*shooter, *eye->transform(), player->playerMat);
  BuildHandCopies(*player, *shooter);

  if (GameManager* hub = BuildingHub()) {
    hub->player = player;
    hub->shooter = shooter;
    BuildHubPieces(*hub);
  }
}

}  // namespace game

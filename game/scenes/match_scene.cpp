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
#include "engine/audio/audio_source.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "game/multiplayer/sand_box_manager.h"
#include "game/multiplayer/spawn_manager.h"
#include "game/multiplayer/winner_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using scene_kit::Box;
using scene_kit::Paint;

// The waiting room floats here before the map's offset moves it.
constexpr engine::Vector3 kWaitingArea(0.0f, 40.0f, -70.0f);

void BuildCar(engine::GameObject& root) {
  const engine::MaterialPtr paint = Paint("MatchCarPaint", {0.75f, 0.12f, 0.1f});
  const engine::MaterialPtr glass = Paint("MatchCarGlass", {0.2f, 0.3f, 0.4f});
  const engine::MaterialPtr tyre = Paint("MatchCarTyre", {0.08f, 0.08f, 0.08f});
  root.AddComponent<engine::BoxCollider>()->SetSize({1.9f, 1.2f, 4.2f});
  root.GetComponent<engine::BoxCollider>()->SetCenter({0.0f, 0.6f, 0.0f});
  root.AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
  scene_kit::Shape("Body", root.transform(), {0.0f, 0.6f, 0.0f}, {1.9f, 0.7f, 4.2f}, paint);
  scene_kit::Shape("Cabin", root.transform(), {0.0f, 1.2f, -0.3f}, {1.6f, 0.6f, 2.0f}, glass);
  for (float x : {-0.95f, 0.95f}) {
    for (float z : {-1.4f, 1.4f}) scene_kit::Shape("Wheel", root.transform(), {x, 0.35f, z}, {0.3f, 0.7f, 0.7f}, tyre);
  }
}

void BuildWaitingArea(MPGameManager& match) {
  engine::GameObject* area = engine::GameObject::Create("WaitingArea");
  area->transform()->SetPosition(kWaitingArea);
  engine::GameObject* room = engine::GameObject::Create("AirShipInterior", area->transform());
  const engine::MaterialPtr deck = Paint("AirShipDeck", {0.45f, 0.32f, 0.2f});
  const engine::MaterialPtr hull = Paint("AirShipHull", {0.7f, 0.7f, 0.75f});
  Box("Deck", room->transform(), kWaitingArea + engine::Vector3(0.0f, -0.25f, 0.0f), {16.0f, 0.5f, 10.0f}, deck);
  Box("RailN", room->transform(), kWaitingArea + engine::Vector3(0.0f, 0.6f, 5.0f), {16.0f, 1.2f, 0.3f}, hull);
  Box("RailS", room->transform(), kWaitingArea + engine::Vector3(0.0f, 0.6f, -5.0f), {16.0f, 1.2f, 0.3f}, hull);
  Box("RailE", room->transform(), kWaitingArea + engine::Vector3(8.0f, 0.6f, 0.0f), {0.3f, 1.2f, 10.0f}, hull);
  Box("RailW", room->transform(), kWaitingArea + engine::Vector3(-8.0f, 0.6f, 0.0f), {0.3f, 1.2f, 10.0f}, hull);
  engine::GameObject* points = engine::GameObject::Create("WaitPoints", area->transform());
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* p = engine::GameObject::Create("Wait" + std::to_string(i), points->transform());
    p->transform()->SetPosition(kWaitingArea + engine::Vector3(-4.5f + 3.0f * static_cast<float>(i), 0.05f, 0.0f));
    match.waitSpawnPoints.emplace_back(p->transform());
  }
  match.airShipInterior = engine::Ref<engine::GameObject>(room);
}

}  // namespace

void RegisterMatchTemplates(engine::Engine& engine) {
  // The network view comes first on each root, so the components after it see their
  // identity when they wake.
  for (const MatchProtocol::Template& t : MatchProtocol::Templates()) {
    const std::string name(t.name);
    const bool transform = t.transform;
    engine.RegisterTemplate(name, [name, transform] {
      engine::GameObject* root = engine::GameObject::Create(name);
      root->AddComponent<engine::NetworkView>();
      if (transform) root->AddComponent<engine::NetworkTransform>();
      if (name == MatchProtocol::kPlayerManager) root->AddComponent<PhotonPlayerManager>();
      if (name == MatchProtocol::kAvatar) {
        BuildAvatar(*root->transform());
        // The look-and-costume state is what the others read of this avatar.
        root->GetComponent<engine::NetworkView>()->observed.emplace_back(root->GetComponent<MPPlayerController>());
      }
      if (name == MatchProtocol::kCar) BuildCar(*root);
      return root;
    });
  }
  RegisterMatchMapTemplates(engine);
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
  MPGameManager* match = managers->AddComponent<MPGameManager>();
  MPUIManager* ui = managers->AddComponent<MPUIManager>();
  managers->AddComponent<SandBoxManager>();
  managers->AddComponent<engine::AudioSource>()->playOnAwake = false;
  auto* audio = managers->AddComponent<MPAudioManager>();
  engine::GameObject* music = engine::GameObject::Create("GangMusic", managers->transform());
  music->AddComponent<engine::AudioSource>()->playOnAwake = false;
  music->SetActive(false);
  audio->gangMusic = engine::Ref<engine::AudioSource>(music->GetComponent<engine::AudioSource>());
  auto* spawner = managers->AddComponent<SpawnManager>();
  match->Spawner = engine::Ref<SpawnManager>(spawner);
  for (const char* name : kMatchMapTemplates) match->mapTemplates.emplace_back(name);
  match->disconnectionCamera = kDisconnectionCameraTemplate;

  BuildWaitingArea(*match);
  match->CreateMap();

  engine::GameObject* deathCam = engine::GameObject::Create("DeathCam");
  deathCam->AddComponent<engine::Camera>()->depth = 2.0f;
  deathCam->SetActive(false);
  match->deathCam = engine::Ref<engine::Transform>(deathCam->transform());

  BuildMatchCanvas(*ui, *match);

  engine::GameObject* victory = engine::GameObject::Create("VictoryRoot");
  engine::GameObject* stage = engine::GameObject::Create("Stage", victory->transform());
  scene_kit::Shape("Backdrop", stage->transform(), {0.0f, 3.0f, 6.0f}, {14.0f, 6.0f, 0.5f}, Paint("VictoryBackdrop", {0.2f, 0.15f, 0.35f}));
  Box("Podium", victory->transform(), {0.0f, 0.5f, 2.0f}, {6.0f, 1.0f, 3.0f}, Paint("VictoryPodium", {0.85f, 0.7f, 0.2f}));
  auto* winners = victory->AddComponent<WinnerManager>();
  engine::GameObject* canvas = engine::GameObject::Find("MatchCanvas");
  if (canvas != nullptr) {
    winners->headline = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "VictoryHeadline", "", {0.0f, 200.0f}, {900.0f, 70.0f}, 44));
    winners->score = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "VictoryScore", "", {0.0f, 150.0f}, {400.0f, 40.0f}, 28));
  }
  victory->SetActive(false);
  match->victoryScene = engine::Ref<WinnerManager>(winners);

  if (PhotonManager* network = PhotonManager::Instance()) network->SpawnPlayerManager();
}

}  // namespace game

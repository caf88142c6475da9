// The match for now: a ground, a camera, the match singletons with the status line,
// message and notification labels, a developer panel, and this client's player manager
// created over the network as the scene is built.

#include "game/scenes/match_scene.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/network_view.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "game/multiplayer/sand_box_manager.h"
#include "game/scenes/mp_menu_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

void RegisterMatchTemplates(engine::Engine& engine) {
  // The network view comes first on each root, so the components later issues add see
  // their identity when they wake.
  for (const MatchProtocol::Template& t : MatchProtocol::Templates()) {
    const std::string name(t.name);
    const bool transform = t.transform;
    engine.RegisterTemplate(name, [name, transform] {
      engine::GameObject* root = engine::GameObject::Create(name);
      root->AddComponent<engine::NetworkView>();
      if (transform) root->AddComponent<engine::NetworkTransform>();
      if (name == MatchProtocol::kPlayerManager) root->AddComponent<PhotonPlayerManager>();
      return root;
    });
  }
}

void BuildMatchScene(engine::Scene&) {
  scene_kit::Box("Ground", nullptr, {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f},
                 scene_kit::Paint("MatchGround", {0.35f, 0.45f, 0.3f}));
  engine::GameObject* sun = engine::GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::Quaternion::Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
  engine::GameObject* cam = engine::GameObject::Create("MatchCam");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0.0f, 12.0f, -30.0f});
  cam->transform()->SetEulerAngles({20.0f, 0.0f, 0.0f});
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<engine::AudioListener>();

  engine::GameObject* managers = engine::GameObject::Create("MatchManagers");
  managers->AddComponent<MPGameManager>();
  MPUIManager* ui = managers->AddComponent<MPUIManager>();
  managers->AddComponent<SandBoxManager>();

  engine::GameObject* canvas = ui_kit::ScreenCanvas("MatchCanvas");
  ui->timeTxt = engine::Ref<engine::Text>(
      ui_kit::Label(*canvas, "TimeText", "", {0.0f, -40.0f}, {420.0f, 90.0f}, 34, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}));
  ui->messageTxt = engine::Ref<engine::Text>(
      ui_kit::Label(*canvas, "MessageText", "", {0.0f, 80.0f}, {700.0f, 90.0f}, 56));
  ui->notificationTxt = engine::Ref<engine::Text>(ui_kit::Label(*canvas, "NotificationText", "", {20.0f, 140.0f},
                                                                {520.0f, 40.0f}, 22, engine::TextAnchor::MiddleLeft, {0.0f, 0.0f}));
  BuildDevToolsPanel(*canvas);

  if (PhotonManager* network = PhotonManager::Instance()) network->SpawnPlayerManager();
}

}  // namespace game

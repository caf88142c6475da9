// The match for now: a ground, a camera, the match singletons, a developer panel, and
// this client's player manager created over the network as the scene is built.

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
  managers->AddComponent<MPUIManager>();

  engine::GameObject* canvas = ui_kit::ScreenCanvas("MatchCanvas");
  BuildDevToolsPanel(*canvas);

  if (PhotonManager* network = PhotonManager::Instance()) network->SpawnPlayerManager();
}

}  // namespace game

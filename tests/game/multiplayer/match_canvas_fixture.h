#pragma once
// The match display in a game of its own: the match managers, a main camera and the
// canvas built on them, as the match scene makes them.

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/match_scene_parts.h"

namespace game::testing {

struct MatchCanvas {
  MPGameManager* match = nullptr;
  MPUIManager* ui = nullptr;
};

inline MatchCanvas MakeMatchCanvas() {
  engine::GameObject* managers = engine::GameObject::Create("MatchManagers");
  MatchCanvas made{managers->AddComponent<MPGameManager>(), managers->AddComponent<MPUIManager>()};
  engine::GameObject* cam = engine::GameObject::Create("Cam");
  cam->AddComponent<engine::Camera>();
  cam->tag = "MainCamera";
  BuildMatchCanvas(*made.ui, *made.match);
  return made;
}

}  // namespace game::testing

/*
 * Assembles the city by calling one builder per system in a fixed order, with the manager objects
 * first. Later builders reach the hub and the display through two lookups by object name, which
 * give null until that object and its component exist. A part that needs either must therefore be
 * called after the one that creates it.
 */
#include "game/scenes/city_scene.h"

#include "engine/core/game_object.h"
#include "game/core/game_manager.h"
#include "game/city/ai_manager.h"
#include "game/fx/fx_manager.h"
#include "game/scenes/city_minigames.h"
#include "game/ui/ui_manager.h"

namespace game {

void BuildCityScene(engine::Scene&) {
  BuildCityHub();
  BuildCityAudio();
  BuildCityHud();
  BuildCitySave();
  BuildCityPlayer();
  BuildCityShop();
  BuildCityFx();
  BuildCityStreaming();
  BuildCityYard();
  BuildCityVehicles();
  BuildCityPeople();
  BuildCityPolice();
  BuildCityTraffic();
  BuildCityHeli();
  BuildCityMiniGames();
  BuildCityCheats();
  BuildCityStory();
  BuildCityPlanes();
  BuildCityGarages();
  BuildCityJobs();
  // Props and tools:
  BuildCityProps();
}

// Nothing is cached: the name must match the one used in BuildCityHub.
GameManager* BuildingHub() {
  engine::GameObject* object = engine::GameObject::Find("GameManager");
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

UIManager* BuildingDisplay() {
  engine::GameObject* object = engine::GameObject::Find("HUD");
  return object != nullptr ? object->GetComponent<UIManager>() : nullptr;
}

void BuildCityHub() {
  engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  engine::GameObject::Create("FxManager")->AddComponent<FxManager>();
  engine::GameObject::Create("AIManager")->AddComponent<AIManager>();
}

}  // namespace game

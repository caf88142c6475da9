// The city's chunk streamer with the chunks' names, radii and centres, and the cull
// distances by quality on the character's camera.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/layer_cull_distances.h"
#include "game/core/game_manager.h"
#include "game/core/my_scene_manager.h"
#include "game/core/quality_culling.h"
#include "game/player/player_controller.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_scene.h"

namespace game {

namespace {

// Builds the object that holds the chunk streamer and fills it from the chunk table, then hands it
// to the hub and puts per-quality cull distances on the camera found under the hub's player. The
// hub must already hold its player by then, or the cull distances are left out with a warning.
void AddCulling(engine::Camera& camera) {
  engine::GameObject* eye = camera.gameObject();
  if (eye->GetComponent<engine::LayerCullDistances>() == nullptr) eye->AddComponent<engine::LayerCullDistances>();
  auto* culling = eye->AddComponent<QualityCulling>();
  // The four lists keep the same slot order, and every slot grows with quality: the first goes
  // 300, 400, 500, 800.
  culling->low = {300, 40, 80, 150, 250};
  culling->medium = {400, 60, 120, 200, 350};
  culling->high = {500, 80, 160, 300, 450};
  culling->Ultra = {800, 120, 250, 450, 700};
}

}  // namespace

void BuildCityStreaming() {
  GameManager* hub = BuildingHub();

  engine::GameObject* root = engine::GameObject::Create("SceneManager");
  auto* streamer = root->AddComponent<MySceneManager>();
  for (const CityChunk& chunk : kCityChunks) {
    engine::GameObject* centre = engine::GameObject::Create(std::string(chunk.name) + "Centre", root->transform());
    centre->transform()->SetPosition(chunk.centre);
    // Name, radius and centre are pushed once per chunk, so one index means the same chunk in all
    // three lists.
    streamer->sceneNames.emplace_back(chunk.name);
    streamer->distance.push_back(chunk.radius);
    streamer->scenePositions.emplace_back(centre->transform());
  }
  // Without a hub the streamer still stands, filled; only the hand-over and the culling are
  // skipped.
  if (hub == nullptr) return;
  hub->sceneManager = streamer;
  PlayerController* player = hub->player.get();
  // A missing player and a player without a camera both give null here and end in the same
  // warning.
  engine::Camera* camera = player != nullptr ? player->GetComponentInChildren<engine::Camera>(true) : nullptr;
  if (camera != nullptr) {
    AddCulling(*camera);
  } else {
    engine::Log::Warning("City: no character camera for the cull distances");
  }
}

}  // namespace game

/*
 * Streams the city's chunks as additive scenes around the player. Each ManageScenes pass compares
 * the player's distance to every usable chunk centre with that chunk's radius, unloads or loads
 * accordingly, then schedules the next pass by name. loadedScenes lists the chunks a pass has
 * entered, while chunks_ keeps the async operations so that work still under way is taken into
 * account. Usable has to run before Present, LoadChunk or UnloadChunk, because it grows chunks_ to
 * the size they index unchecked.
 */
#include "game/core/my_scene_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"

namespace game {

namespace {

constexpr float kCarRhythm = 0.1f;
constexpr float kFootRhythm = 1.0f;
constexpr int kMaxWantedForBaseCheck = 4;
constexpr const char* kBaseCheck = "CheckMBaseEntry";

}  // namespace

// The shortest list sets the count: lengths 6, 6 and 5 give 5, so slot 5 is never indexed.
int MySceneManager::ChunkCount() const {
  return static_cast<int>(std::min({sceneNames.size(), distance.size(), scenePositions.size()}));
}

bool MySceneManager::Held() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr && (hub->IsSwitching || hub->busted);
}

bool MySceneManager::Listed(int i) const {
  return std::find(loadedScenes.begin(), loadedScenes.end(), i) != loadedScenes.end();
}

bool MySceneManager::Usable(int i) {
  if (i < 0 || i >= ChunkCount()) return false;
  if (chunks_.size() < static_cast<size_t>(ChunkCount())) chunks_.resize(static_cast<size_t>(ChunkCount()));
  return !chunks_[static_cast<size_t>(i)].missing && scenePositions[static_cast<size_t>(i)];
}

// Pending operations are asked before the scene manager, since a scene on its way in or out has
// not yet settled into the state it will end in.
bool MySceneManager::Present(int i) const {
  const Chunk& chunk = chunks_[static_cast<size_t>(i)];
  if (Pending(chunk.unload)) return false;
  if (Pending(chunk.load)) return true;
  return engine::SceneManager::IsSceneLoaded(sceneNames[static_cast<size_t>(i)]);
}

// A name the build lacks marks the chunk as missing, and Usable then rejects it, so the warning
// appears once per chunk and not on every pass.
void MySceneManager::LoadChunk(int i) {
  Chunk& chunk = chunks_[static_cast<size_t>(i)];
  const std::string& name = sceneNames[static_cast<size_t>(i)];
  if (!gameObject()->engine().HasScene(name)) {
    chunk.missing = true;
    engine::Log::Warning("MySceneManager: chunk " + std::to_string(i) + " \"" + name +
                         "\" is not in the build; skipped");
    return;
  }
  chunk.load = engine::SceneManager::LoadSceneAdditive(name);
}

void MySceneManager::UnloadChunk(int i) {
  chunks_[static_cast<size_t>(i)].unload = engine::SceneManager::UnloadSceneAsync(sceneNames[static_cast<size_t>(i)]);
}

void MySceneManager::Start() {
  if (sceneNames.size() != distance.size() || sceneNames.size() != scenePositions.size()) {
    engine::Log::Warning("MySceneManager: the chunk lists differ in length; streaming the first " +
                         std::to_string(ChunkCount()));
  }
  ManageScenes();
}

void MySceneManager::ManageScenes() {
  GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  // Warned once only, and not while held, as the pass would not stream then anyway.
  if (!Held() && player == nullptr && !warnedNoPlayer_) {
    warnedNoPlayer_ = true;
    engine::Log::Warning("MySceneManager: no player to stream the city around");
  }
  if (!Held() && player != nullptr) {
    const engine::Vector3 at = player->transform()->position();
    for (int i = 0; i < ChunkCount(); ++i) {
      if (!Usable(i)) continue;
      engine::Vector3 centre = scenePositions[static_cast<size_t>(i)]->position();
      // Height is dropped so that flying does not unload the ground below: 300 m above a centre
      // with radius 200 counts as 0 m away.
      centre.y = at.y;
      const float d = engine::Vector3::Distance(at, centre);
      const std::string& name = sceneNames[static_cast<size_t>(i)];
      // The radius itself is outside: with 200, a player at 200.0 m unloads and one at 199.9 m
      // loads. A chunk still loading stays listed until a later pass finds it loaded.
      if (d >= static_cast<float>(distance[static_cast<size_t>(i)])) {
        if (engine::SceneManager::IsSceneLoaded(name) && !Pending(chunks_[static_cast<size_t>(i)].unload)) {
          std::erase(loadedScenes, i);
          UnloadChunk(i);
          if (i == kMilitaryBaseSlot && hub != nullptr) hub->CancelInvoke(kBaseCheck);
        }
      } else if (!Listed(i)) {
        // Listing comes apart from loading, so a chunk already brought in by LoadClosestScene or
        // LoadSmallTown is taken over without a second load.
        loadedScenes.push_back(i);
        if (!Present(i)) LoadChunk(i);
        if (i == kMilitaryBaseSlot) {
          // The wanted level is read only on entering the chunk: 4 starts the repeating check, 5
          // does not.
          if (hub != nullptr && hub->wantedLevel <= kMaxWantedForBaseCheck) hub->InvokeRepeating(kBaseCheck, 1.0f, 1.0f);
          engine::Log::Info("scene num: " + std::to_string(i));
        }
      }
    }
  }
  // One rhythm only, whoever called this pass.
  CancelInvoke("ManageScenes");
  // Reached even when held or without a player, so streaming resumes by itself afterwards.
  Invoke("ManageScenes", hub != nullptr && hub->InTheCar ? kCarRhythm : kFootRhythm);
}

void MySceneManager::LoadClosestScene(const engine::Vector3& pos) {
  for (int i = 0; i < ChunkCount(); ++i) {
    if (!Usable(i)) continue;
    const float d = engine::Vector3::Distance(pos, scenePositions[static_cast<size_t>(i)]->position());
    if (d < static_cast<float>(distance[static_cast<size_t>(i)]) && !Present(i)) LoadChunk(i);
  }
}

// Cancelling the scheduled pass matters: it could run within a second and unload the town while
// the player is still outside its radius. With t = 5 the next pass comes five seconds later.
void MySceneManager::LoadSmallTown(float t) {
  if (!std::isfinite(t) || t < 0.0f) {
    engine::Log::Warning("MySceneManager: the release town needs a delay of 0 s or more");
    return;
  }
  if (Usable(kSmallTownSlot) && !Present(kSmallTownSlot)) LoadChunk(kSmallTownSlot);
  CancelInvoke("ManageScenes");
  Invoke("ManageScenes", t);
}

const engine::MethodTable& MySceneManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MySceneManager>(
      "MySceneManager", {{"ManageScenes", &MySceneManager::ManageScenes}, {"LoadSmallTown", &MySceneManager::LoadSmallTown}});
  return table;
}

}  // namespace game

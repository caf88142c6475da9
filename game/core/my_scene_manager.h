#pragma once
// The city's world-chunk streamer: keeps the chunk scenes within their radius of the
// player loaded, on a 0.1 s rhythm in a vehicle and a 1 s rhythm on foot.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

class MySceneManager : public engine::Component {
 public:
  /// Slot of the small town where an arrested player is released.
  static constexpr int kSmallTownSlot = 2;
  /// Slot of the military base.
  static constexpr int kMilitaryBaseSlot = 5;

  // One entry per chunk, same order; set in the city scene.
  std::vector<std::string> sceneNames;
  /// Radius in metres within which chunk i stays loaded.
  std::vector<int> distance;
  /// Centre of chunk i.
  std::vector<engine::Ref<engine::Transform>> scenePositions;
  /// Chunks the streamer has loaded.
  std::vector<int> loadedScenes;

  void Start() override;

  /// One streaming pass, then the next one scheduled by name.
  void ManageScenes();
  /// Loads every chunk whose radius holds `pos` (3D distance); loadedScenes unchanged.
  void LoadClosestScene(const engine::Vector3& pos);
  /// Loads the small town and holds the next pass back for `t` seconds.
  void LoadSmallTown(float t);

  const engine::MethodTable& Methods() const override;

 private:
  struct Chunk {
    std::shared_ptr<engine::AsyncOperation> load;
    std::shared_ptr<engine::AsyncOperation> unload;
    bool missing = false;  // the build has no scene of this name
  };

  int ChunkCount() const;
  bool Pending(const std::shared_ptr<engine::AsyncOperation>& op) const { return op && !op->isDone; }
  /// Loaded or arriving, and not on its way out: a chunk re-entered while its unload
  /// runs is loaded again, after the unload.
  bool Present(int i) const;
  /// False when the slot has no usable centre or name.
  bool Usable(int i);
  void LoadChunk(int i);
  void UnloadChunk(int i);
  bool Listed(int i) const;
  /// The pass stands still during a character switch or an arrest.
  static bool Held();

  std::vector<Chunk> chunks_;
  bool warnedNoPlayer_ = false;
};

}  // namespace game

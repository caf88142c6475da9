#pragma once
// The city's population and police manager. Only the members the built systems use so
// far: the activation distances, the invulnerability flag, the traffic cars' driver and
// passenger models and the vehicle culling distances.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"

namespace game {

class AIManager : public engine::Component {
 public:
  static AIManager* Instance();

  /// Drivable-vehicle distance of the pair that MinimizeDist and ResetDist switch.
  int32_t drivablesDist = 100;
  /// Metres within which pooled pedestrians are active.
  int32_t aiPeopleDist = 150;
  /// The two distances as the first frame found them, restored by ResetDist.
  int32_t ini_drivablesDist = 0;
  int32_t ini_aiPeopleDist = 0;
  /// The player is invulnerable (cheat): the arrest check pauses and vehicles spare them.
  bool hmm = false;
  /// Templates of the traffic cars' passenger and driver models.
  std::string david, timothy;
  /// Clothes picked at random for each driver model.
  std::vector<std::shared_ptr<engine::Texture>> timothyClothes;
  /// Vehicle culling distance in metres for graphics quality levels 1 to 4.
  std::vector<int32_t> carDistances{100, 200, 300, 400};

  void Awake() override;
  /// Keeps the scene's distances for ResetDist.
  void Start() override;
  void OnDestroy() override;

  /// Shrinks the activation distances (inside buildings).
  void MinimizeDist();
  /// Back to the distances of the first frame.
  void ResetDist();
  /// A new driver model in random clothes; null without a template.
  engine::GameObject* GetTimothy();
  /// A new passenger model; null without a template.
  engine::GameObject* GetDavid();
};

}  // namespace game

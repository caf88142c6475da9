#pragma once
// The story's scene singleton (reached through Control). Only the members the built
// systems use so far.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/city/mission.h"

namespace game {

class MissionControl : public engine::Component {
 public:
  static MissionControl* Control();

  /// Element 0 is the mission giver.
  std::vector<engine::Ref<Mission>> missions;
  /// The current objective 0..12; not saved.
  int32_t currGoal = 0;
  /// Objective texts by goal number.
  std::vector<std::string> missionGoals;
  /// Hostile members of the story gang still alive.
  int32_t aliveGangstas = 0;
  /// Where a new delivery car is left after the last one exploded.
  engine::Ref<engine::Transform> kirilCarLocation;
  /// The race's gate, moved from checkpoint to checkpoint, and the marker spinning on it.
  engine::Ref<engine::Transform> checkPointGate, spinner;

  void Awake() override;
  void OnDestroy() override;

  /// The objective text of `goal`, empty (with a log line) when the story has none.
  std::string GoalText(int goal) const;
  /// Plays the story's next cut scene.
  void StartCutScene();
  /// The player took a mission pick-up.
  void PickUP();
  /// The delivery car reached its parking trigger.
  void CarMissionComplete();
  /// A hostile member of the story gang died.
  void GangstaKilled();
  /// The police lost the player (or the level went down to 0) at objective 10.
  void PoliceDefeated();
};

}  // namespace game

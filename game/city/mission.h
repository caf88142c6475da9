#pragma once
// The mission giver. Only the members the built systems use so far.

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/city/race_manager.h"

namespace game {

class Mission : public engine::Component {
 public:
  /// Story step 0..8: the conversation to show; saved as "STRY".
  int32_t currDlg = 0;
  /// The giver's animator; the dialogue panel makes it talk.
  engine::Ref<engine::Animator> TalkerAnim;
  /// The delivery errand; its first child is the parking target.
  engine::Ref<engine::GameObject> carMission;
  /// The story gang's root; its box trigger alerts the gang, its members have gang id 420.
  engine::Ref<engine::GameObject> gangMission1;
  /// The story's races; element 0 is the first race.
  std::vector<engine::Ref<RaceManager>> races;

  /// Starts race `raceId` of the story.
  void StartRace(int raceId);
  /// The delivery car is parked: story step 1 and the mission-complete message.
  void CarDelivered();
  /// The race was won.
  void EndRace();
};

}  // namespace game

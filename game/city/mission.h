#pragma once
// The mission giver: a talking character in a trigger volume who hands out the story's
// errands and keeps the saved story step.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "game/city/dialogue.h"
#include "game/city/race_manager.h"

namespace game {

/// The big message of a finished errand ("Comp" brings the display's success effects).
inline constexpr const char* kMissionComplete = "Mission Complete";

class Mission : public engine::Component {
 public:
  /// Story steps: conversations 0..8.
  static constexpr int32_t kLastStep = 8;
  /// Devices that bob during the pick-up errands.
  static constexpr size_t kDevices = 4;

  /// Story step 0..8: the conversation to show; saved as "STRY".
  int32_t currDlg = 0;
  /// The giver's animator; the dialogue panel makes it talk.
  engine::Ref<engine::Animator> TalkerAnim;
  /// The price of objective 4.
  int32_t missionMoney = 3000;
  /// Where the dialogue camera flies to.
  engine::Ref<engine::Transform> camtarget;
  /// The story's races; element 0 is the first race.
  std::vector<engine::Ref<RaceManager>> races;
  /// One conversation per story step.
  std::vector<Dialogue> AllDialogues;
  /// The delivery errand; its first child is the parking target.
  engine::Ref<engine::GameObject> carMission;
  /// The three pick-ups of objective 3.
  engine::Ref<engine::GameObject> objectCollectMission;
  /// The battery pick-up of objective 5.
  engine::Ref<engine::GameObject> batteryCollectMission;
  /// The story gang's root; its box trigger alerts the gang, its members have gang id 420.
  engine::Ref<engine::GameObject> gangMission1;
  /// The jail's number that objective 7 asks to photograph.
  engine::Ref<engine::Renderer> jailNumber;
  /// Armed 1 s after the first talk at step 3: the payment waits for a second talk.
  bool checkMoney = false;
  /// Objects that bob while objective 3 or 5 is active.
  std::array<engine::Ref<engine::Transform>, kDevices> devices;
  /// Their rest positions, taken on the first frame.
  std::array<engine::Vector3, kDevices> dy{};
  /// Bob phase in seconds.
  float fy = 0.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  const engine::MethodTable& Methods() const override;

  /// Sets up the errand of the current step.
  void CheckMission();
  /// Arms the payment (scheduled 1 s after the first talk at step 3).
  void CheckForMoney();
  /// Switches the delivery errand on.
  void SpawnCarDeliveryMission();
  /// Pays `money` from the bank; false, with nothing changed, when the player has less.
  bool TakeMoney(int money);
  /// The delivery car is parked: story step 1 and the mission-complete message.
  void CarDelivered();
  /// Starts race `raceId` of the story.
  void StartRace(int raceId);
  /// The race is won: next step, and the reward 3 s later.
  void EndRace();
  /// The race's reward.
  void GiveReward();
  /// The third package is taken: objective 4.
  void ObjectsCollected();

 private:
  void Talk();
  void CheckTaxi();
};

}  // namespace game

#pragma once
// The story's scene singleton (reached through Control): the objective number, the mission
// giver, the three cut scenes and the final mission that unlocks the second hero.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/city/mission.h"

namespace game {

class MissionControl : public engine::Component {
 public:
  /// Follows the package counter ("1/3 Collected").
  static constexpr const char* kCollected = " Collected";

  static MissionControl* Control();

  /// Element 0 is the mission giver.
  std::vector<engine::Ref<Mission>> missions;
  /// The current objective 0..12; not saved.
  int32_t currGoal = 0;
  /// Objective texts by goal number.
  std::vector<std::string> missionGoals;
  /// Hostile members of the story gang still alive.
  int32_t aliveGangstas = 0;
  /// Packages taken during objective 3.
  int32_t pickedUpCount = 0;
  /// The intro, the jail break and the house cut scenes; each plays while active.
  engine::Ref<engine::GameObject> CutScene1, CutScene2, CutScene3;
  /// The intro's trigger volume (named "CutS").
  engine::Ref<engine::GameObject> cutSceneTrigger;
  /// A story effect, hidden during the jail break.
  engine::Ref<engine::ParticleSystem> kirilPs;
  /// The jailed character, the jail door, the station's alarm lights and the story music.
  engine::Ref<engine::GameObject> prisonMike, jailDoor, policeDepLights, slavMusic;
  /// The second hero's door; tagged "HDoor" once that hero is unlocked.
  engine::Ref<engine::GameObject> RichieDoor;
  /// What to photograph during objective 7; null otherwise.
  engine::Ref<engine::Renderer> photoObj;
  /// The photo of objective 7 was taken.
  bool photoTaken = false;
  /// The race's gate and spinning marker.
  engine::Ref<engine::Transform> checkPointGate, spinner;
  /// Where a new delivery car is left after the last one exploded.
  engine::Ref<engine::Transform> kirilCarLocation;
  /// The trigger volume at the second hero's house (named "CutS").
  engine::Ref<engine::Transform> richieHouseTrigger;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const engine::MethodTable& Methods() const override;

  /// The objective text of `goal`, empty (with a log line) when the story has none.
  std::string GoalText(int goal) const;
  /// The mission giver, or null.
  Mission* Giver() const;
  /// Plays the cut scene of the current objective: the intro, the house or the jail break.
  void StartCutScene();
  /// Ends the cut scene playing and hands the player back.
  void EndCutScene();
  /// The police station's alarm lights come on.
  void EnablePoliceAlarms();
  /// Offers the second hero after the jail break.
  void StartFinalMission();
  /// The player took a mission pick-up.
  void PickUP();
  /// The delivery car reached its parking trigger.
  void CarMissionComplete();
  /// A hostile member of the story gang died.
  void GangstaKilled();
  /// The police lost the player (or the level went down to 0) at objective 10.
  void PoliceDefeated();
  /// The house cut scene is over: the second hero is playable from now on.
  void UnlockRichie();
  /// A photo was taken; true when it shows the objective's target (the step advances).
  bool CheckPhoto();
  /// A taxi fare was paid with this streak; true when it completes the taxi errand.
  bool CheckTaxiFare(int32_t streak);

 private:
  bool playing_ = false;
};

}  // namespace game

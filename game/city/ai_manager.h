#pragma once
// The city's population and police manager: the pooled pedestrians switched on and off by
// distance, the idle people and shopkeepers, the street gangs, the driver and passenger
// models of traffic cars, and the pursuit state the police keep here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/city/gang.h"

namespace game {

class FollowAI;
class ManAI;

class AIManager : public engine::Component {
 public:
  static AIManager* Instance();

  /// A switched-off traffic car's proxy: rotation smoothing and metres per tick.
  float n = 0.15f;
  float s = 0.75f;
  /// Multiplier on every traffic car's waypoint speed.
  float aiCarSpeed = 1.0f;
  /// Templates: pedestrian, officers, police cars, helicopter, gang member (also the zombie).
  std::string man, popo, popoHeavy, popoCar, policeCarBig, policeHeli, zombie;
  /// Given to story-gang members when they turn hostile.
  engine::AnimatorControllerPtr popoAnimController;
  /// Pedestrians created on the first frame, and the active ones wanted.
  int32_t manCountAtStart = 25;
  int32_t maxManCount = 15;
  /// Live police officers.
  int32_t AlivePolice = 0;
  /// Active non-gang people, counted by the people themselves.
  int32_t ActivePeopleCount = 0;
  /// Replacement officers still available.
  int32_t extraPolice = 10;
  /// Metres within which a pursuer prevents an escape.
  int32_t escapeDistance = 150;
  /// Pedestrian spawn points, also the wander destinations.
  std::vector<engine::Ref<engine::Transform>> manTargets;
  /// The three police districts and their spawn points.
  std::vector<engine::Ref<engine::Transform>> policeAreas, areaOneTargets, areaTwoTargets, areaThreeTargets;
  /// Route of the navigation-agent cars.
  std::vector<engine::Ref<engine::Transform>> carTargets;
  /// Free gathering points of street gangs; a point is taken out while a gang holds it.
  std::vector<engine::Ref<engine::Transform>> gangPoints;
  /// Pooled pedestrians, standing people, shopkeepers, live officers, planes, traffic cars.
  std::vector<engine::Ref<engine::Transform>> alivePeople, idlePeople, shopPeople, alivePolice, planes, aiCars;
  /// Drivable-vehicle distance of the pair that MinimizeDist and ResetDist switch.
  int32_t drivablesDist = 100;
  /// Metres within which pooled pedestrians, idle people and shopkeepers are active.
  int32_t aiPeopleDist = 150;
  int32_t idleDist = 100;
  int32_t shopDist = 40;
  /// The two distances as the first frame found them, restored by ResetDist.
  int32_t ini_drivablesDist = 0;
  int32_t ini_aiPeopleDist = 0;
  /// Vehicle culling distance in metres for graphics quality levels 1 to 4.
  std::vector<int32_t> carDistances{100, 200, 300, 400};
  /// Where police cars idle and helicopters go; where a replacement taxi appears.
  engine::Ref<engine::Transform> popoCarIdleTarget, taxiSpawnPoint;
  std::vector<engine::Ref<FollowAI>> popoCars;
  std::vector<engine::Ref<engine::Transform>> activeHelis;
  /// Eye sprite of angry people.
  engine::SpritePtr angryEyes;
  /// The decoy police target, made when the manager is created.
  engine::Ref<engine::Transform> popoTarTr;
  /// Templates of the traffic cars' passenger and driver models.
  std::string david, timothy;
  /// Clothes picked at random for each driver model.
  std::vector<std::shared_ptr<engine::Texture>> timothyClothes;
  /// The street gangs; a gang's index is its members' gang id.
  std::vector<Gang> Gangs;
  int32_t gangCount = 2;
  /// Members per gang, both inclusive.
  int32_t GangMin = 4;
  int32_t GangMax = 10;
  /// Police activation distance, set on the first frame.
  float renderDist = 0.0f;
  float totalEscapeTime = 30.0f;
  bool CanCheckEscape = false;
  float escapeTimer = 0.0f;
  engine::Ref<engine::Transform> policeDirUi, policeLooking;
  float bustedTimer = 0.0f;
  int32_t maxPopos = 6;
  int32_t maxPopoCars = 4;
  int32_t activePopos = 0;
  int32_t activePopoCars = 0;
  /// The player is invulnerable (cheat): the arrest check pauses and vehicles spare them.
  bool hmm = false;
  /// Chibi look switched on by the cheat.
  bool chibiTown = false;
  /// Character models the chibi cheat reshapes besides the pooled people.
  std::vector<engine::Ref<engine::Transform>> otherSMRs;

  void Awake() override;
  /// Spawns the people and gangs and starts the timers.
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

  /// A new pooled pedestrian at `pos`, named after the template and the pool's size.
  ManAI* SpawnAIMan(const engine::Vector3& pos);
  void SpawnAIManRandomPos();
  /// Switches one pooled pedestrian back on near the edge of the activation range.
  void SpawnAIManClosestPos();
  /// A random spawn point; null when there is none.
  engine::Transform* GetRandomTarget();
  /// The first spawn point in the outer quarter of the activation range, else a random one.
  engine::Transform* GetClosestAiPointTarget();
  /// The first pooled pedestrian that is switched off; null when all are on.
  engine::GameObject* GetDeActivatedMan();
  /// Creates manCountAtStart more pedestrians.
  void MakePeople();
  /// carTargets[currentTar]; null out of range.
  engine::Transform* GetNextCarTarget(int currentTar);
  /// Every 0.1 s: people on and off by distance.
  void OptimizePeople();
  /// Every 2 s: one pedestrian back when too few are active.
  void ManagePeopleCount();
  void PeopleZero();

  /// A new gang at a random free point.
  void SpawnGang();
  /// Every member of gang `gangId` turns hostile; an unknown id is logged.
  void AlertGang(int gangId);
  /// A member died: it leaves its gang; an emptied gang is replaced at once.
  void UpdateGang(ManAI* m);

  /// The chibi-town cheat: big heads on small bodies for everyone.
  void ActivateChibi();
  /// The size cheat: pooled and idle people take `scale`, with a matching voice.
  void ScalePeople(float scale);

  // The police response (ai_manager_police.cpp).
  /// A police officer died (or was removed): one fewer, a shooter from the extras, and the
  /// cars go idle once none is left.
  void SubtractPolice();
  /// `count` officers at spawn points of the player's district; `popoLevel` above 1 arms them.
  void SpawnPoPos(int count, int popoLevel);
  /// A random spawn point of the district nearest the player (ties to the later one); null
  /// when the scene has none.
  engine::Transform* GetPolicePoint();
  /// `count` police cars, switched off until the limiter lets them in; the big ones stay on.
  void SpawnPoliceCars(int count);
  void SpawnPoliceCars_Big(int count);
  /// `count` chasing helicopters behind and above the player.
  void SpawnPoPoHeli(int count);
  /// Scheduled by name: a destroyed helicopter comes back (not below wanted level 2).
  void SpawnOneHeli();
  void SpawnIdleHeli();
  /// Every 0.3 s: officers and cars beyond the render distance creep towards the police
  /// target unseen; within it at most `maxPopos` and `maxPopoCars` are switched on.
  void OptimizePolice();
  /// Every frame: the escape timer, the arrest check and the direction arrow.
  void CalculateEscape();
  /// Whether no pursuer is within `escapeDistance`; moves the chase to the decoy and back.
  bool IsEscaping();
  /// Scheduled by name while the player escapes: the decoy jumps up to 1 km per axis.
  void RandomisePopoTarget();
  /// The escape takes 5 s per star plus 5 s.
  void UpdateEscapeTimer(int wantedLvl);
  void EnableEscapeCheck();
  /// Ends the wanted state; `vanished` for an escape, false after an arrest.
  void WantedLevelZero(bool vanished);
  /// The traffic cheat: every switched-on traffic car explodes once.
  void ExplodeAIandPOPOCars();
  void Update() override;

  const engine::MethodTable& Methods() const override;

 private:
  void CountPeople(std::vector<engine::Ref<engine::Transform>>& list, int32_t dist, bool limitByPool);
};

}  // namespace game

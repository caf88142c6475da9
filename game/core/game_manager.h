#pragma once
// The city scene's hub: the references the rest of the city shares, the player's spawn,
// the character switch with its fly-over camera, the cut-scene camera and the guide
// arrow, and the state the vehicle hand-off, the wanted level, the pools and the cheats
// keep here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/core/spawn_cheat.h"
#include "game/player/player_controller.h"
#include "game/vehicles/basic_camera_input.h"
#include "game/vehicles/camera_control.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/time_master.h"
#include "game/weapons/shooter.h"

namespace game {

class CrazyTaxi;
class FollowAI;
class ManAI;
class MySceneManager;

class GameManager : public engine::Component {
 public:
  /// The two playable characters.
  static constexpr int kCharacterCount = 2;
  /// Height of the fly-over above the old and the new standing point.
  static constexpr float kSwitchHeight = 140.0f;

  static GameManager* Instance();

  /// The world-chunk streamer.
  engine::Ref<MySceneManager> sceneManager;
  /// Templates the pools and throws create, by name.
  std::string grenade, planeRocket, heliRocket, planeBullet, boogieBomb, moneyBall, snowBall, cash, bulletMark;
  /// Explosion force for people, and the grenade radius in metres.
  int32_t grenadeForce = 500;
  int32_t grenadeRadius = 10;
  /// Pool sizes.
  int32_t totalBulletMarks = 10;
  int32_t totalMoneyBalls = 50;
  int32_t totalSnowBalls = 50;
  engine::Ref<PlayerController> player;
  /// The character's gun controller on the look camera.
  engine::Ref<Shooter> shooter;
  /// One standing point per character id: where it spawns and where it waits unplayed.
  std::vector<engine::Ref<engine::Transform>> gonkPositions;
  /// Rig of the fly-over and cut-scene camera; inactive when not in use.
  engine::Ref<engine::Transform> switchCamAnchor;
  /// The rig's camera (its first child, taken on the first frame).
  engine::Ref<engine::Transform> switchCam;
  /// Where the cut-scene camera moves to.
  engine::Ref<engine::Transform> cutSceneTarget;
  /// The character being played.
  int32_t selectedGonk = 0;
  /// Weapon index and health each character last had (made on the first frame).
  std::vector<int32_t> gonkGunIds;
  std::vector<int32_t> gonkHealths;
  /// The cut-scene camera is moving.
  bool PlayingCutScene = false;
  /// Thrown grenades in throw order.
  std::vector<engine::Ref<engine::Transform>> activeGrenades;
  /// The ring pools.
  std::vector<engine::Ref<engine::GameObject>> bulletDecals, moneyBalls, snowBalls, planeBullets, planeRockets,
      HeliRockets;
  /// Broken fences and trees waiting to reappear.
  std::vector<engine::Ref<engine::GameObject>> fences;
  /// Thrown props waiting to be destroyed.
  std::vector<engine::Ref<engine::Rigidbody>> grabRbs;
  /// The car at hand or driven.
  engine::Ref<MobileInputGet> carToDrive;
  /// The plane at hand or flown.
  engine::Ref<engine::Transform> planeToDrive;
  /// The player is in any vehicle.
  bool InTheCar = false;
  /// Boost never runs out (cheat).
  bool UnlimitedNos = false;
  /// A character switch is under way.
  bool IsSwitching = false;
  /// The pause key and menu are allowed.
  bool CanPauseGame = true;
  /// Every car by garage index, and the traffic cars that replace an exploded one.
  std::vector<std::string> garageCars, aiCars;
  /// The camera of a Ferris-wheel ride.
  engine::Ref<engine::GameObject> ferrisWheelCam;
  /// The floating guide arrow and the destination marker.
  engine::Ref<engine::Transform> worldArrow, worldMarker;
  /// What the police chase (the player's transform from the first frame).
  engine::Ref<engine::Transform> policeTarget;
  /// Where the guide arrow floats on foot and in a vehicle.
  engine::Vector3 playerArrowOffset, carArrowOffset;
  /// Wanted level 0..5.
  int32_t wantedLevel = 0;
  /// The cheat code list.
  std::vector<std::string> cheatCodes;
  /// World chunks started since the city was created.
  int32_t firstLoad = 0;
  /// Stored "HEROS": whether character 1 is unlocked (read on the first frame).
  int32_t heroes = 0;
  /// The vehicle physics' time master; its mixer carries the volume "Vol".
  engine::Ref<TimeMaster> vehicleTimeMaster;
  /// Ring cursors of the pools.
  int32_t nextBulletMark = 0, nextMoneyBall = 0, nextSnowBall = 0, nextPlaneBullet = 0, nextPlaneRocket = 0,
          nextHeliRocket = 0;
  /// Speed factor of the fly-over and cut-scene cameras.
  float camSpeed = 3.0f;
  /// The fly-over's three way points.
  std::array<engine::Vector3, 3> sCamPositions{};
  /// Euler angles the fly-over camera turns toward.
  engine::Vector3 sCamTarRot;
  /// The way point the fly-over heads for.
  int32_t currCamPoint = 0;
  /// Velocity handed to the character when leaving a vehicle, and the sideways exit.
  engine::Vector3 carLastVelocity;
  float carExitDist = 0.0f;
  /// Crimes counted toward the next wanted level.
  int32_t strikes = 0;
  /// The vehicle a car order will create.
  std::string CarToSpawn;
  /// The car camera's input (look back, camera angle).
  engine::Ref<BasicCameraInput> carCamInput;
  /// Layers searched when people are scared.
  int scareMask = ~0;
  /// The flee music may start.
  bool CanPlayRunMusic = true;
  /// What the freeze power holds: each body once, with the velocity and the kinematic
  /// flag it had; the people and the computer drivers it stopped.
  std::vector<engine::Ref<engine::Rigidbody>> frozenRBs;
  std::vector<engine::Vector3> RBForces;
  std::vector<bool> RBWasKinematic;
  std::vector<engine::Ref<ManAI>> frozenPeeps;
  std::vector<engine::Ref<FollowAI>> frozenAiCars;
  bool zombieMode = false;
  std::vector<engine::Ref<engine::Transform>> zombiePoints;
  int32_t aliveZombies = 0;
  /// Zombie-mode seconds left.
  int32_t zTimer = 120;
  /// The switch that started zombie mode.
  engine::Ref<engine::Transform> zomBtn;
  /// An arrest sequence is running.
  bool busted = false;
  /// Arrest props and overlay, where an arrested player is released, the sleeping prop.
  engine::Ref<engine::GameObject> bustedScene1, bustedScene2, InCarBCanvas;
  engine::Ref<engine::Transform> playerBustedPos;
  engine::Ref<engine::GameObject> sleepScene;

  /// Registers the hub and has an interstitial cached.
  void Awake() override;
  /// Picks and places the character.
  void Start() override;
  /// Cursor lock, guide arrow, switch and cut-scene cameras, the bail-out keys.
  void Update() override;
  void OnDestroy() override;

  /// Straight-line distance from the character to `pos`; infinite with no character.
  float DistanceFromPlayer(const engine::Vector3& pos) const;

  /// Places and dresses character `id`; an id without a standing point is logged and
  /// character 0 spawns.
  void SpawnPlayer(int id);
  /// Whether character `id` can be played (it has a standing point).
  bool HasStandingPoint(int id) const { return StandingPoint(id) != nullptr; }
  /// Puts the selected character's skin on and shows its name.
  void SwitchCharacter();
  /// Flies over to character `gonkId`; nothing for the current one, during a switch, or
  /// for an id without a standing point.
  void SwitchGonk(int gonkId);
  /// The fly-over in three steps (started by name).
  engine::Routine StartSwitchCam();
  void SwitchToJack();
  void SwitchToMike();
  /// Moves the camera to `target` with the dialogue `dlgs` open, or back.
  void StartCutSceneCam(bool start, engine::Transform* target, const std::vector<std::string>& dlgs);
  /// Shows or hides the guide arrow and the destination marker.
  void ActivateMarker(bool active);
  /// The car camera looks back or ahead.
  void Lookback(bool back);
  /// The pause blur on the camera in use.
  void BlurCams(bool blur);
  /// Hides the character and the on-foot controls for a Ferris-wheel ride, or shows them.
  void RideFerrisWheel(bool ride);
  void GrabIt(bool grab);
  /// Stands up once the ragdoll has come to rest, else tries again a second later.
  void TryStandUp();
  /// The character stands where the ragdoll lies.
  void StandUp();
  /// Bails out of the vehicle being driven.
  void JumpFromVehicle();

  // Fences and trees broken by vehicles and blasts.
  /// The taxi job.
  engine::Ref<CrazyTaxi> crazyTaxi;
  /// The fence's particle plays, the fence hides and comes back 60 s later.
  void BreakFence(engine::Transform* fence);
  /// The tree's particle plays, the tree hides and comes back 60 s later.
  void BreakTree(engine::Transform* tree);
  /// Scheduled by name: the first broken fence or tree shows again.
  void EnableLastFence();

  /// The next bullet decal of the ring pool of `totalBulletMarks`, detached from any
  /// parent; null when the scene has no decal template.
  engine::GameObject* GetBulletDecal();
  /// The next money ball (of `totalMoneyBalls`) or snowball (of `totalSnowBalls`), active.
  engine::GameObject* GetMoney();
  engine::GameObject* GetSnowBall();
  /// The next plane bullet (of 10), plane rocket or helicopter rocket (of 8), inactive.
  engine::GameObject* GetPlaneBullet();
  engine::GameObject* GetPlaneRocket();
  engine::GameObject* GetHeliRocket();
  /// A shot at `pos` frightens the people within 10 m; `runMusic` may start the flee music.
  void ScarePeople(const engine::Vector3& pos, bool runMusic);
  /// Scheduled by name: the flee music may play again.
  void AllowRunMusic();
  /// Throws what the held throwable `fakeNade` stands for with `force`: by power `tPow`
  /// a grenade (10 or less; a dance grenade under 2 s of delay) exploding `explodeDelay`
  /// seconds later (next frame for 0 or less), a money ball for 1 money (11 to 15;
  /// nothing with no money), or a snowball.
  void SpawnGrenade(engine::Transform* fakeNade, const engine::Vector3& force, float explodeDelay, int32_t tPow);
  /// Scheduled by name, once per grenade thrown: the oldest live grenade explodes.
  void ExplodeOldestGrenade();
  /// An explosion at `pos`: people, helicopters, cars, the character, fences, loose
  /// bodies and trees within `radius` take it; a dance grenade makes people dance.
  void MakeExplosion(const engine::Vector3& pos, float radius, float forceMultiplier, bool boogieNade);
  /// The push a blast at `pos` gives a person at `at`: from `grenadeForce` near the middle
  /// down to 100 at `grenadeRadius`, whatever the blast's own radius.
  engine::Vector3 BlastPush(const engine::Vector3& pos, const engine::Vector3& at, float forceMultiplier) const;
  /// A cash pick-up dropped at `pos` (a dead person's), gone after 40 s.
  void SpawnCash(const engine::Vector3& pos);
  /// A crime worth `strikeCount` strikes towards the wanted level.
  void WantedLevelUp(int32_t strikeCount);

  /// The freeze power: stops what is around the character and starts draining the bar.
  void FreezeStuffAround();
  /// Ends the freeze power.
  void UnFreezeRBs();
  /// Repeated every 1 s while the military base is loaded: the maximum wanted level once
  /// the character comes within 70 m of the base's check point.
  void CheckMBaseEntry();
  /// Raises the wanted level to its maximum step by step.
  engine::Routine SetWantedLevel_Max();
  /// Re-arms the escape timer and pauses the escape check for 10 s.
  void CancelEscape();
  /// One star less.
  void WantedLevelDown();
  /// The arrest: overlay or prop, the jail, the release in the small town and the fine.
  engine::Routine GotBusted();
  /// The character sleeps in the nearer bed's prop while the clock skips 6 hours.
  engine::Routine StartSleepScene();
  /// A rewarded revive after game over: up at the ragdoll with full health.
  void Revive();
  /// The fine an arrest takes from `money`: 3 %, truncated, never negative.
  static int32_t BustedFine(int32_t money);

  /// The helicopter at hand or flown.
  engine::Ref<HeliController> heliToDrive;

  // The vehicle hand-off (game_manager_vehicles.cpp).
  /// The car, helicopter and plane cameras.
  engine::Ref<CameraControl> carCam;
  engine::Ref<CameraSmoothFollow> heliCam;
  engine::Ref<CameraControllerPlanes> planeCam;
  /// The hover points of the hover car being driven.
  std::vector<engine::Ref<HoverWheel>> hoverWheels;
  /// The toggles of the drive button: out when in, else in (nothing with no vehicle at hand).
  void EnterOrExitCar();
  void EnterExitHeli();
  void EnterExitPlane();
  void EnterCar();
  void ExitCar();
  void EnterHeli();
  void ExitHeli();
  void EnterPlane();
  void ExitPlane();
  /// The driven car's driving assistant on or off.
  void EnableCarScripts(bool active);
  /// Every live hover point of the driven hover car floats at `h`.
  void SetHoverHeight(float h);
  /// Stunt mode on the driven car toggled; returns whether it is on (false with no car).
  bool ActivateStunts();
  /// The taxi job places its riders.
  void SpawnTaxiRiders();
  /// Carries the hidden character with the vehicle it is in.
  void FixedUpdate() override;
  /// The character died: slow motion, the "wasted" sound and the game-over screen.
  void GameOver();

  // Cheats, car orders, spawn cheats and zombie mode (game_manager_cheats.cpp).
  /// A car order: one of the order setters below.
  using CarOrder = void (GameManager::*)();
  static constexpr const char* kCheatOn = "Cheat Activated!";
  static constexpr const char* kCheatOff = "Cheat DeActivated!";
  /// The people-density cheat's row.
  static constexpr int kDensityCheat = 17;
  /// Zombie mode keeps at most this many alive.
  static constexpr int kMaxZombies = 20;
  /// Where a delivered vehicle appears: ahead of the character and up (it drops in).
  static constexpr float kDeliveryAhead = 7.0f;
  static constexpr float kDeliveryUp = 8.0f;
  std::vector<SpawnCheat> spawnCheats;
  /// The pending car order, run when its rewarded video pays; null when none.
  CarOrder currentOrder = nullptr;
  /// Order templates, and the coin shop's formula car and chair.
  std::string O_MicroVan, O_BuggyChiron, O_ClassicVroom, O_GonkMustang, O_SheepbotghiniGT2, O_Lambo, O_Rampy,
      O_Buggati, O_Kart, O_Quad, O_Skate, O_MuscleCar, O_Delorean, O_Sanchez, O_Cycle, O_Thanos, O_Santa, O_Daig,
      O_Segway, O_TuKTuK, O_Formula, O_Chair;
  /// Numbered cheat `id` with its value; shows whether it is now on or off.
  void ActivateCheat(int id, int cheatValue);
  /// The toggles; each answers whether its cheat is now on.
  bool LowGravity();
  bool ScalePlayer(float scale);
  bool SuperSpeed();
  bool SuperSlap();
  bool ScaleAIPeople(float scale);
  bool NosForever();
  void ChibiTown();
  /// Creates the cheat's object ahead of and above the character.
  void SpawnCheatObject(const SpawnCheat& cheat);
  void OrderMicroVan();
  void OrderBuggyChiron();
  void OrderClassicVroom();
  void OrderGonkMustang();
  void OrderSheepbotghiniGT2();
  void OrderLambo();
  void OrderRampy();
  void OrderBuggati();
  void OrderKart();
  void OrderQuad();
  void OrderSkate();
  void OrderMuscleCar();
  void OrderDelorean();
  void OrderSanchez();
  void OrderCycle();
  void OrderThanos();
  void OrderSanta();
  void OrderDaig();
  void OrderSegway();
  void OrderTukTuk();
  void OrderCyberTruck();
  void OrderPlane();
  void OrderTank();
  void OrderPorshay();
  /// The car-order reward: the pending order runs and the delivery follows 0.1 s later;
  /// false (logged) with no pending order.
  bool GrantCarOrder();
  /// Scheduled by name: creates `CarToSpawn`.
  void SpawnOrderedCar();
  /// Each answers whether a vehicle was created (a missing template or index is logged).
  bool SpawnCar(int carID);
  bool SpawnFormula();
  bool SpawnChair();
  /// The zombie switch; ignored while the mode runs.
  void StartZombieMode(engine::Transform* btn);
  void SpawnZombie();
  void UpdateZModeTimer();
  void StopZombieMode();

  const engine::MethodTable& Methods() const override;

  /// Thrown props: the oldest one in grabRbs loses its rigid body once it lies more than
  /// 40 m from the character; nearer, it is looked at again 3 s later.
  void DestroyLastRigidBody();

 private:
  /// Places the guide arrow by the view (every frame while it is shown).
  void PositionMarker();
  void UpdateSwitchRig(float dt);
  /// The standing point of character `id`, or null.
  engine::Transform* StandingPoint(int id) const;
  /// Shows the power button of the character being played and hides the other.
  void ShowPowerButton() const;
  /// The ragdoll's watched body (its second child), or null.
  engine::Transform* RagdollBody() const;
  /// The vehicle the player is in went away: back on foot where he was carried.
  void LeaveLostVehicle();
  /// The player got in through the hand-off (so a vanished vehicle is a lost one).
  bool handedOff_ = false;
  /// The hand-off shared with the match keeps its state here.
  friend struct CityHandOff;
  template <class>
  friend class VehicleHandOff;
};

}  // namespace game

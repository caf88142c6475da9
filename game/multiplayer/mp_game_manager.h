#pragma once
// The match singleton: runs the match clock from the start times the master writes into
// the room, moves the match through waiting, countdown, play and end, and decides the
// result.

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

#include "game/multiplayer/mp_player_controller.h"
#include "game/vehicles/basic_camera_input.h"
#include "game/vehicles/camera_control.h"
#include "game/vehicles/camera_controller_planes.h"
#include "game/vehicles/camera_smooth_follow.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/spawn_manager.h"
#include "game/multiplayer/winner_manager.h"

namespace game {

class CrazyTaxi;
class PhotonPlayerManager;

class MPGameManager : public engine::Component {
 public:
  static MPGameManager* Instance();

  /// Team DeathMatch points of team 1 and team 2.
  int32_t score_team_1 = 0;
  int32_t score_team_2 = 0;

  /// Map id and mode read from the room.
  int32_t selectedMapId = 0;
  int32_t gameMode = 1;
  /// The local player's team (1, 2; 0 none yet).
  uint8_t localTeam_Id = 0;

  bool MatchInProgress = false;
  bool gameStarted = false;
  bool gameEnded = false;
  bool waitingForPlayers = true;
  bool noKillsYet = true;
  bool playingExtraTime = false;
  bool we_won = false;
  /// The gyroscope was switched on for this match.
  bool gyroEnabled = false;
  /// Seconds: match length (the map's on the first frame), waiting, countdown.
  float roundTime = 480.0f;
  float waitTime = 60.0f;
  float countdownTime = 6.0f;
  /// Remaining time below which the master closes the room; -9999 once done.
  float roomClosingTime = 120.0f;
  /// Seconds left of the current phase, as the last clock tick saw it.
  float decTimer = 0.0f;
  /// The local copy of the player manager.
  engine::Ref<PhotonPlayerManager> playerManager;
  /// The local avatar and its gun controller.
  engine::Ref<MPPlayerController> playerAvatar;
  engine::Ref<MPShooter> shooter;
  /// Every copy of every avatar on this client (the local one included).
  std::vector<engine::Ref<MPPlayerController>> avatars;
  /// The remote avatars that count as opponents: all of them outside Team DeathMatch or
  /// without a local team, else those not of the local team.
  std::vector<engine::Ref<engine::Transform>> otherPlayers;
  /// This client's count of players per team.
  int32_t team_1_player_count = 0;
  int32_t team_2_player_count = 0;

  engine::Ref<SpawnManager> Spawner;
  /// Points of the waiting area.
  std::vector<engine::Ref<engine::Transform>> waitSpawnPoints;
  /// The waiting room; its parent holds the waiting area.
  engine::Ref<engine::GameObject> airShipInterior;
  /// One map template per map id, created at scene start.
  std::vector<std::string> mapTemplates;
  /// Template shown when the local avatar is lost outside a scene load.
  std::string disconnectionCamera;
  engine::Ref<WinnerManager> victoryScene;
  /// The top-ranked player of the last result.
  int32_t winner = 0;

  // Spectator camera after a death.
  engine::Ref<engine::Transform> deathCam;
  engine::Ref<engine::Transform> deathCamTarget;
  engine::Ref<engine::Transform> deathcamAvatarNeck;
  float KillCamYPos = 2.0f;
  std::array<engine::Vector3, 2> DeathCamOffsets = {engine::Vector3(0.0f, 1.0f, -4.0f), engine::Vector3(0.0f, 1.0f, 4.0f)};
  int32_t deathCamId = 0;
  engine::Vector3 neckOffset = engine::Vector3(0.0f, 0.3f, -0.6f);

  // --- Pools, grenades, explosions and the power-up ---

  /// Templates the pools and throws create, by name.
  std::string snowBall, planeBullet, planeRocket, heliRocket, cash, bulletMark;
  /// The current power-up.
  engine::Ref<engine::Transform> powUp;
  int32_t grenadeForce = 500;
  int32_t grenadeRadius = 10;
  int32_t totalBulletMarks = 10;
  int32_t totalSnowBalls = 10;
  /// This client's live grenades, oldest first.
  std::vector<engine::Ref<engine::Transform>> activeGrenades;
  std::vector<engine::Ref<engine::GameObject>> bulletDecals, snowBalls, planeBullets, planeRockets, HeliRockets;
  int32_t nextBulletMark = 0, nextsnowBall = 0, nextPlaneBullet = 0, nextPlaneRocket = 0, nextHeliRocket = 0;
  /// Layers the explosion's sphere reaches.
  int explosionMask = -1;
  /// The local avatar drives a vehicle.
  bool InTheCar = false;
  /// Broken fences and trees, first in first out.
  std::vector<engine::Ref<engine::GameObject>> fences;

  engine::GameObject* GetBulletDecal();
  engine::GameObject* GetSnowBall();
  engine::GameObject* GetPlaneBullet();
  engine::GameObject* GetPlaneRocket();
  engine::GameObject* GetHeliRocket();
  /// Throws a grenade (created over the network) or, above power 10, a money ball.
  void SpawnGrenade(const engine::Transform& fakeNade, const engine::Vector3& force, float explodeDelay, int32_t tPow);
  /// The oldest live grenade of this client goes off; nothing when none lives.
  void ExplodeOldestGrenade();
  /// The launcher rocket this client owns went off.
  void NetworkExplosion(const engine::Vector3& pos, engine::GameObject* rocket);
  /// Damage to players by distance and cover, pushes, broken fences and trees; the dance
  /// variant makes the players it reaches dance instead.
  void MakeExplosion(const engine::Vector3& pos, float radius, float forceMultiplier, bool boogieNade, int32_t gunId);
  /// What another client's explosion shows here: its burst and sound, no damage.
  void ShowExplosion(const engine::Vector3& pos, bool boogieNade);
  void SpawnCash(const engine::Vector3& pos);
  /// Metres from the local avatar.
  float DistanceFromPlayer(const engine::Vector3& pos) const;
  /// People near a shot run.
  void ScarePeople(const engine::Vector3& pos, bool runMusic);
  void BreakFence(engine::Transform* fence);
  void BreakTree(engine::Transform* tree);
  /// Scheduled by name: the first broken fence or tree shows again.
  void EnableLastFence();
  /// The explosion damage to a player `d` metres from a blast of `radius` with `atCentre`
  /// at the centre and 10 at the radius, halved behind cover.
  static int32_t BlastDamage(float d, float radius, float atCentre, bool covered);

  void Awake() override;
  /// The match has arrived: the loader's load is over; the clock starts.
  void Start() override;
  void OnDestroy() override;
  /// T frees or locks the cursor; the spectator camera follows its target.
  void Update() override;

  /// The clock, every second.
  void CalculateRoundTime();
  void StartMatch();
  /// A client joining a running match: straight into play.
  void SpawnDuringMatch();
  void StartGame();
  void EndMatch(bool enemyLeft);
  /// Team DeathMatch: a team at the map's score limit ends the match.
  void CheckTDMWinner();
  /// [own team's score, other team's score]; zeros without a team.
  std::array<int32_t, 2> GetTeamsScore() const;
  /// Seconds of play left now, from the local start stamp.
  float PlayTimeLeft() const;
  bool IsMatchInProgress() const { return MatchInProgress; }

  /// Before the start a waiting point, then the spawner's choice.
  engine::Transform* GetSpawnPoint();
  /// The private-match panel's controls.
  void StartPrivateMatch();
  void MakeRoomPublic();
  /// Spectator camera angle 0 -> 1 -> 2 -> 0.
  void ChangeSpectateCamera();
  /// The local avatar is gone: unless a scene loads, the disconnection camera at `t`.
  void HandleDisconnection(engine::Transform* t);
  /// Creates this match's map from its template, takes its spawn points and moves the
  /// waiting area beside it.
  void CreateMap();
  /// Rebuilds `otherPlayers` from the avatars' teams and puts the bodies on their layers.
  void RebuildOtherPlayers();
  /// The spectator camera's goal for its target, before the wall test.
  static engine::Vector3 SpectatorGoal(const engine::Transform& target, const engine::Vector3& offset);

  // --- City operations the match shares with the hub ---
  // The same operations as the city hub's, for the local avatar; see VehicleHandOff and
  // HubSteps for the steps both run.
  engine::Ref<MobileInputGet> carToDrive;
  engine::Ref<HeliController> heliToDrive;
  engine::Ref<engine::Transform> planeToDrive;
  engine::Ref<CameraControl> carCam;
  engine::Ref<CameraSmoothFollow> heliCam;
  engine::Ref<CameraControllerPlanes> planeCam;
  engine::Ref<BasicCameraInput> carCamInput;
  std::vector<engine::Ref<HoverWheel>> hoverWheels;
  engine::Ref<CrazyTaxi> crazyTaxi;
  bool UnlimitedNos = false;
  engine::Vector3 carLastVelocity;
  float carExitDist = 0.0f;
  /// The fly-over and cut-scene camera (no match code starts them).
  engine::Ref<engine::Transform> switchCam, switchCamAnchor, cutSceneTarget;
  std::array<engine::Vector3, 3> sCamPositions{};
  engine::Vector3 sCamTarRot;
  int32_t currCamPoint = 0;
  float camSpeed = 3.0f;
  bool IsSwitching = false;
  bool PlayingCutScene = false;
  int scareMask = ~0;
  bool CanPlayRunMusic = true;
  engine::Ref<engine::Transform> worldArrow;
  /// The map's two portals.
  engine::Ref<engine::Transform> portal1, portal2;
  /// Share of the grenade radius a dance grenade reaches.
  static constexpr float kDanceReach = 0.66f;

  /// The switch and cut-scene camera moves and the Left Shift + E bail-out, every frame.
  void GameManagerUpdate();
  void EnterOrExitCar();
  void EnterExitHeli();
  void EnterExitPlane();
  void EnterCar();
  void EnterHeli();
  void EnterPlane();
  void ExitCar();
  void ExitHeli();
  void ExitPlane();
  void JumpFromVehicle();
  void EnableCarScripts(bool active);
  void SetHoverHeight(float h);
  bool ActivateStunts();
  void SpawnTaxiRiders();
  /// Carries the hidden avatar with the vehicle it is in.
  void FixedUpdate() override;
  void ShowDriveButton(bool show);
  void Lookback(bool back);
  void AllowRunMusic();
  void GrabIt(bool grab);
  /// Scheduled by name after a ragdoll fall: up once the ragdoll's first part rests.
  void TryStandUp();
  void StandUp();

  // Copies no match code calls (a control of the scene may be bound to them).
  std::string O_driftCar, O_Lambo, O_Rampy, O_Buggati, O_Kart, O_Quad, O_Skate, O_MuscleCar, O_Delorean, O_Sanchez,
      O_Cycle, O_Thanos, O_Santa, O_Daig, O_Segway, O_TuKTuK, O_Formula, O_Chair;
  std::vector<std::string> garageCars;
  std::string CarToSpawn;
  /// Thrown props (nothing in a match fills it).
  std::vector<engine::Ref<engine::Rigidbody>> grabRbs;
  engine::Ref<engine::GameObject> ferrisWheelCam;
  void OrderDrifty();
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
  /// Scheduled by name: creates `CarToSpawn` ahead of the avatar.
  void SpawnOrderedCar();
  bool SpawnFormula();
  bool SpawnChair();
  bool SpawnCar(int carID);
  /// Numbered cheat `id` with its value; shows whether it is now on or off.
  void ActivateCheat(int id, int cheatValue);
  bool LowGravity();
  bool ScalePlayer(float scale);
  bool SuperSpeed();
  bool SuperSlap();
  bool NosForever();
  void DestroyLastRigidBody();
  void RideFerrisWheel(bool ride);
  /// The "wasted" sound and the display's game-over screen; no slow motion.
  void GameOver();

  // --- Display hooks ---

  /// The world waypoint pillar the full map sets.
  engine::Ref<engine::Transform> worldMarker;
  /// The cameras behind the pause menu are blurred.
  bool camsBlurred = false;
  /// Shows or hides the world waypoint.
  void ActivateMarker(bool active);
  /// Blurs the local avatar's cameras behind a menu (the avatar's "BlurCam").
  void BlurCams(bool blur);
  /// The pause menu may open: the match is on and no load is under way.
  bool CanPauseGame() const;

  /// Layer of enemy bodies (the one shots test).
  static constexpr int kEnemyLayer = 28;

  /// Status-line text of the clock's phases.
  static std::string WaitingText(float secondsLeft);
  static std::string CountdownText(float secondsSinceStart);

  const engine::MethodTable& Methods() const override;

 private:
  friend struct MatchHandOff;
  template <class>
  friend class VehicleHandOff;
  bool handedOff_ = false;
  // --- The room's car: whoever drives it holds it ---
  /// The network car this client drives, or drove and holds until it comes to rest.
  engine::Ref<engine::NetworkView> heldCar_;
  /// False (the drive button hidden) while another player holds the car at hand.
  bool MayEnterCar();
  /// Asks the room for the network car just entered.
  void TakeRoomCar();
  /// Every frame: out of a car another player won, the drive button shown only for a
  /// car free to take, and a left car handed back once it rests.
  void KeepRoomCar();
  void MakeTimeRed();
  void ForceEndMatch();
  void ResetExtraTimeFlag();
  void ShowResultEffect();
  void ShowResultandStuff();
  void ShowTheWinner();
  /// The winner is someone else: the local body is left standing in its pose.
  void ShowOwnBody(MPPlayerController& me);
  void SpectatorStep(float dt);
  int32_t Now() const;
  bool IsMaster() const;
  bool musicStarted_ = false;
};

}  // namespace game

#pragma once
// The match avatar. The owner's copy is a first-person character that sends its state
// and actions; every other client's copy is a body driven by that stream and those
// calls, with a name tag, an overhead health bar and a minimap marker. Teams live here
// too: the request to the master, the join, the switch, the balance and the colours.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/net_behaviour.h"
#include "engine/net/rpc_info.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/weapons/weapon_type.h"

#include "engine/addons/first_person_controller.h"
#include "engine/physics/character_controller.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/player/look.h"
#include "game/weapons/grabber.h"

namespace engine {
class RoomPlayer;
}  // namespace engine

namespace game {

class MPPlayerController : public engine::NetBehaviour {
 public:
  bool regenHealth = true;
  bool IsAlive = true;
  bool IsAiming = false;
  bool IsCrouching = false;
  bool IsProne = false;
  bool IsInvincible = false;
  float health = 100.0f;
  float walkSpeed = 7.5f;
  float currentSpeed = 7.5f;
  float crouchSpeedX = 0.6f;
  float proneSpeedX = 0.2f;
  float aimSpeedX = 0.6f;

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Animator> avatarAnim;
  engine::Ref<Look> look;
  engine::Ref<engine::Transform> armRig;
  engine::Ref<engine::Transform> avatar;
  engine::Ref<engine::Transform> AvatarNeck;
  engine::Ref<engine::Transform> swayRoot;
  engine::Ref<engine::Camera> fpsCam;
  engine::Ref<engine::FirstPersonController> controller;
  engine::Ref<engine::CharacterController> charCtrl;
  engine::Ref<Grabber> gb;
  engine::Ref<AvatarIk> avik;
  /// The body's capsule (tagged "OnlinePlayer"), shaped by the stance calls.
  engine::Ref<engine::CapsuleCollider> bodyCapsule;

  /// Remote copy: the stream's values.
  float fwd = 0.0f, strafe = 0.0f, camX = 0.0f, yRot = 0.0f;

  /// The name tag root (hidden on the owner's copy), its text and background, and the
  /// overhead health bar.
  engine::Ref<engine::GameObject> nameTag;
  engine::Ref<engine::Text> NameTagText;
  engine::Ref<engine::Image> nameTagBG;
  engine::Ref<engine::Image> avtarhealthbar;
  /// The point above the head the tag hangs from.
  engine::Ref<engine::Transform> nameTagAnchor;
  /// Gun models on the body, by gun id.
  std::vector<engine::Ref<engine::Transform>> avatarGuns;
  engine::Ref<engine::Transform> enemyMarker;
  bool InvisibleOnMap = true;
  engine::Ref<engine::GameObject> myRagdoll;
  engine::Ref<MPShooter> myShooter;
  int32_t myPrimaryWeapon = 1, mySecondaryWeapon = 6, myGrenade = 2, myMelee = 3;
  int32_t mapOffset = 0;
  int32_t killStreak = 0, l_ks = 0, l_ds = 0;
  int32_t myKillerId = 0;

  bool hasJoinedTeam = false;
  /// The team of this avatar on this client (0 none).
  uint8_t myteamId = 0;

  float swayDist = 3.0f;
  float swaySpeed = 12.0f;
  bool rotate_neck = true;
  float f_yRot = 0.0f;
  float max_neck_angle = 60.0f;
  float m_speed = 300.0f;
  float x = 0.0f;
  float look_angle = 1.75f;
  float emojiTimer = 0.0f;
  int32_t aimSpeed = 6;
  std::vector<engine::Quaternion> gunsIniRots;
  engine::Ref<engine::GameObject> danceCam;
  engine::Ref<engine::GameObject> emoji;
  bool primaryEquiped = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnSerializeView(engine::NetStream& stream) override;

  /// This client owns this copy.
  bool IsMine() const;
  /// The owner's actor number.
  int32_t OwnerActor() const;

  MPShooter* GetShooter() const { return myShooter.get(); }
  /// Placed at a spawn point, alive, standing, full health, primary gun in hand.
  void Respawn();
  void ResetFov();
  void ApplyWeaponSpeed(float speedX);
  void Crouch();
  void Prone();
  void Aim();
  void SwitchWeapon(int32_t slot);
  void SwitchWeaponDoubleTap();
  void SwitchWeaponOverNetwork(int32_t gunId);
  /// Tells a newcomer the current weapon 2 s from now.
  void InitializeGunToPlayer(const engine::RoomPlayer& player);
  void SetSprintAnimationSpeed(float speed);
  /// Asks the owner to leave the room (answered only when the master asks).
  void KickPlayer();
  void ShowOnMap();
  void HideOnMap();
  /// Master client: the power-up appears at the map's spot (maps 0 and 2).
  void SpawnPowerUp();
  /// Ends a dance: the dance camera goes.
  void StopDancing();
  /// The stored catchphrase: three word ids and the pitch.
  static std::array<int32_t, 3> StoredQuote();

  // --- Damage, kills and respawn ---

  /// The most one call may deal with a gun: its damage x 2 (head) x 4 (power-up).
  static constexpr int32_t kMostPerGunDamage = 8;
  /// The most an explosion deals, for the gun ids explosions send.
  static constexpr int32_t kMostBlastDamage = 130;
  /// Health at or below which the player is dead.
  static constexpr float kDeathHealth = 0.9f;

  /// Ragdoll bones and bodies, matched to `bodies` by index.
  std::vector<engine::Ref<engine::Transform>> bodies, ragBodies;
  std::vector<engine::Ref<engine::Rigidbody>> ragRBs;

  /// Sends damage to an enemy avatar (nothing to a mate, an invincible copy, below 1,
  /// or outside play) and shows it.
  void SendDamageToEnemy(engine::NetworkView& enemy, int32_t damage, const engine::Vector3& hitPos, int32_t gunId,
                         bool headShot);
  /// The local player's own explosion hurts it.
  void TakeDamageFromExplosion(int32_t damage, int32_t gunId);
  /// An ammunition pick-up: the current gun (the primary with a grenade in hand) refills.
  void CollectAmmo();
  /// A hit arrow towards this avatar.
  void ShowAvatarDirection();
  void SendShootRPC();
  void SendShootHitRPC(const engine::Vector3& point, const engine::Vector3& rot, int32_t gunId);
  void SendAimRPC();
  void SendReloadRPC();
  /// The other clients see this client's explosion.
  void ShowExplosionToOthers(const engine::Vector3& pos, bool dance);
  /// Asks the master to remove a pick-up.
  void CallOnPickUp(int32_t viewId);
  /// A dance (the moves come with the emotes).
  void Dance(int32_t danceId);
  /// Whether a damage call may act here: see the handler.
  bool DamageAllowed(int32_t damage, int32_t senderViewId, int32_t gunId, bool headShot, int32_t senderActor) const;
  /// This avatar was damaged by the local player since it last respawned.
  bool damagedByMe = false;
  /// This copy has shown its death (kill feed), until the avatar respawns.
  bool deathShown = false;
  /// The master made its ammunition drop for this death.
  bool ammoDropped = false;

  void TakeDmgMP(int32_t damage, int32_t senderViewId, const engine::Vector3& hitPos, int32_t gunId, bool headShot,
                 const engine::RpcInfo& info);
  void ConfirmKill(bool headShot, const engine::RpcInfo& info);
  void ShowKillFeed(int32_t killerId, const std::string& target, int32_t gunId, bool headshot, const engine::RpcInfo& info);
  void SpawnAmmo(const engine::Vector3& pos, const engine::RpcInfo& info);
  void FirstBloodClaimed(const engine::RpcInfo& info);
  void OnPickUp(int32_t viewId, const engine::RpcInfo& info);
  void ShootRPC(const engine::RpcInfo& info);
  void ShootHitRPC(const engine::Vector3& point, const engine::Vector3& rot, int32_t gunId, const engine::RpcInfo& info);
  void ReloadRPC(const engine::RpcInfo& info);
  void NetworkExplosion(const engine::Vector3& pos, const engine::RpcInfo& info);
  void NetworkBoogieExplosion(const engine::Vector3& pos, const engine::RpcInfo& info);
  void DanceToBoogieNade(const engine::RpcInfo& info);
  void Naani(const engine::RpcInfo& info);
  /// Pick-ups: ammunition and the power-up.
  void OnTriggerEnter(engine::Collider& other) override;

  // --- Chat ---

  /// Sends a chat line (already filtered) to the other clients, with the own nickname.
  void SendChatMessage(const std::string& msg);
  /// Another player's chat line: shown under the name of the player who really sent it.
  void RecieveChatMessage(const std::string& sender, const std::string& msg, const engine::RpcInfo& info);

  // --- Avatar actions: shots seen by others, dances, speech, power-up look, triggers ---
  /// The speak button: the catchphrase here and, unless it is already playing, on the others.
  void Speak();
  void SpeakOnOthers(const engine::RpcInfo& info);
  void DanceOnOthers(int32_t danceId, const engine::RpcInfo& info);
  /// Scheduled by name after another player's dance: the upper body and the stance come back.
  void ResetLayerWeight();
  /// Scheduled by name after a scare: the next spooky volume scares again.
  void BeBrave();
  /// Cuts a dance short (at death): the arms and the first-person camera come back.
  void StopDancingEarly();
  /// Leaving a car door or a population volume.
  void OnTriggerExit(engine::Collider& other) override;
  /// The character actions the match's vehicle code calls.
  void SpawnRagdoll(const engine::Vector3& force, bool jumpFromCar);
  void Grab();
  void Drop() {}
  void BlurCam(bool blur);
  void EnableSelfieMode(bool on);
  /// No fall damage in a match.
  void TakeFallDamage(int32_t) {}
  /// Seconds a dance lasts.
  static constexpr float kDanceSeconds = 3.5f;
  /// Metres beyond the dance grenade's reach a dance call from its thrower is still taken.
  static constexpr float kDanceMargin = 2.0f;
  /// Seconds a dance grenade's burst stays the reason its thrower may make this avatar dance.
  static constexpr float kDanceCallWindow = 1.0f;
  /// Seconds between two portal jumps.
  static constexpr float kPortalPause = 1.0f;
  /// The selfie model and camera (scene data; none on the match's avatar yet).
  engine::Ref<engine::GameObject> selfieModel, selfieCam;
  /// A spooky volume scared this avatar a moment ago.
  bool scared = false;
  /// Game time of the last portal jump.
  float lastPortalTime = -1.0e9f;
  /// The current dance's deadline ("StopDancing"), game time; negative when none.
  float danceEndsAt = -1.0f;

  // --- Teams ---
  void JoinTeam(uint8_t teamToJoin);
  void SwitchTeam(uint8_t teamToJoin);
  /// Colours this remote avatar as mate or enemy of the local team and stores its team.
  void UpdateTeamInfo(uint8_t teamId);
  /// Recolours by the stored team after the local team changed.
  void UpdateTeamInfo();
  void ForceTeamBalance();
  void VerifyJoinTeam();
  void FixTeamMateName();
  void test();
  /// A mate of the local player in Team DeathMatch.
  bool IsMate() const;

  // --- Call handlers ---
  void ShowMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt, int32_t pant, int32_t shoes, const engine::RpcInfo& info);
  void SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p, const engine::RpcInfo& info);
  void GetTeamFromMaster(const engine::RpcInfo& info);
  void JoinTeam_RPC(uint8_t id, const engine::RpcInfo& info);
  void ForceSwitchTeam(const engine::RpcInfo& info);
  void RPC_UpdateTeamInfo(uint8_t teamId, const engine::RpcInfo& info);
  void RPC_UpdateTeamInfo_OnSwitch(uint8_t teamId, const engine::RpcInfo& info);
  void SwitchWeaponRPC(int32_t gunId, const engine::RpcInfo& info);
  void AimStateRPC(bool aimState, const engine::RpcInfo& info);
  void Jump(const engine::RpcInfo& info);
  void CrouchAvatar(const engine::RpcInfo& info);
  void ProneAvatar(const engine::RpcInfo& info);
  void StandAvatar(const engine::RpcInfo& info);
  void RespawnOnOthers(const engine::RpcInfo& info);
  void LeaveRoom_Forced(const engine::RpcInfo& info);

  /// The body's shape for a stance (0 standing, 1 crouching, 2 prone).
  struct CapsuleShape {
    engine::CapsuleDirection axis;
    engine::Vector3 center;
    float height;
  };
  static CapsuleShape StanceCapsule(int stance);
  /// Remote body: one frame of head and body turning toward the look yaw.
  void TurnBody(float dt);
  /// The gun id the body shows (remote copies), -1 before any.
  int32_t shownGunId() const { return shownGunId_; }

  const engine::RpcTable& Rpcs() const override;
  const engine::MethodTable& Methods() const override;

 private:
  void SetUpOwner();
  /// The costume and catchphrase calls every other client (and later joiner) dresses by.
  void SendLooks();
  void SetUpRemote();
  void CreateTag();
  void RequestTeam();
  float GunSpeedX() const;
  void StandUp();
  void RecolourOthers();
  void ColourByTeam();
  void OwnerFrame(float dt);
  void RemoteFrame(float dt);
  void SetStance(int stance);
  void ApplySpeed(float speed, float bob);
  void SetTagColour(const engine::Color& colour);
  void InitGunNow();
  void EnableHealthRegen();
  void ShowAvatar();
  void DisableInvincibilty();
  void HideRagdoll();
  void Die(MPPlayerController* killer, int32_t senderActor, int32_t gunId, bool headShot);
  void ShowRagdoll(int32_t gunId);
  void MarkerAsDead(bool dead);
  void PlaceTag();
  void CreateMarker();
  // Chat state.

  // Avatar actions state.
  /// Dance grenades that went off here lately, by thrower.
  struct BoogieBlast {
    int32_t actor = 0;
    engine::Vector3 pos;
    float at = 0.0f;
  };
  std::vector<BoogieBlast> boogieBlasts_;
  /// A recent dance grenade of `actor` reached this avatar.
  bool DanceCallAllowed(int32_t actor) const;
  void PlayDanceClip();
  void ShowFirstPersonDisplay(bool show);
  /// The body's reaction to a shot of its shown gun model.
  void ShowShot();

  struct Newcomer {
    int32_t actor = 0;
    double due = 0.0;
  };
  std::vector<Newcomer> newcomers_;
  /// Master: the team given to this avatar's owner, so a repeated request gets the same.
  uint8_t assignedTeam_ = 0;
  /// Kinds of the gun ids, kept from the gun controller a remote copy removes.
  std::vector<WeaponType> gunTypes_;
  int32_t shownGunId_ = -1;
  engine::Ref<engine::Transform> bodyVisual_;
  bool setUp_ = false;
};

}  // namespace game

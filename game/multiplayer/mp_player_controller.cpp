/*
 * Runs one player's body in a match, either as the owner's first-person rig or as the third-person
 * copy that other clients see; ownership of the network view picks the branch. Awake finds the
 * parts by name and sets up the role, then Start sends the looks and sorts out the team. From then
 * on the owner reads input and streams five floats, which the copies turn into animation, body
 * turning and a health bar. Stance, aim, weapon and team changes travel as separate remote calls.
 * Team head counts and the local team are shared through MPGameManager.
 */
#include "game/multiplayer/mp_player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/addons/camera_shake.h"
#include "engine/addons/first_person_controller.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/storage/player_prefs.h"
#include "game/save/player_prefs_keys.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_teams.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_methods.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/customisation/quote_list.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "game/player/look.h"
#include "game/weapons/grabber.h"

namespace game {

namespace {

constexpr float kFov = 66.0f;
constexpr float kHeadBob = 0.15f;
constexpr float kTeamRequestPeriod = 3.0f;
constexpr float kBalanceDelay = 5.0f;
constexpr float kNewcomerDelay = 2.0f;
constexpr float kMateNamePeriod = 15.0f;
constexpr float kMarkerSeconds = 3.0f;
// Minimap units per world unit, applied in LateUpdate after the map's x offset is taken off.
constexpr float kMinimapScale = 1.285f;
// Weapon ids that have their own aiming pose: Aim compares them with the shooter's current id to
// choose the animator bool.
constexpr int kSniperGun = 4;
constexpr int kSniper8xGun = 11;
constexpr float kFirstPowerUpDelay = 90.0f;
// Where the name tag hangs above the body: standing, crouching, prone.
constexpr float kTagHeights[] = {2.25f, 1.75f, 0.8f};

// Sets the state only when it differs, so callers can repeat the call at no cost; an empty
// reference is ignored.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

engine::RoomClient* Client() { return engine::Engine::Current().FindModule<engine::RoomClient>(); }
engine::RoomTeams* Teams() { return engine::Engine::Current().FindModule<engine::RoomTeams>(); }
MPGameManager* Match() { return MPGameManager::Instance(); }
MPUIManager* Ui() { return MPUIManager::Instance(); }
bool IsMaster() {
  const engine::RoomClient* client = Client();
  return client != nullptr && client->isMasterClient();
}
bool TeamMode() {
  const MPGameManager* match = Match();
  return match != nullptr && match->gameMode == 2;
}
bool ValidTeam(uint8_t team) { return team == 1 || team == 2; }
// Moves one team's head count by a signed step. Team 0, a player without a team, matches neither
// line, so OnDestroy can pass myteamId unchecked.
void Count(uint8_t team, int32_t by) {
  MPGameManager* match = Match();
  if (match == nullptr) return;
  if (team == 1) match->team_1_player_count += by;
  if (team == 2) match->team_2_player_count += by;
}
bool Finite(float v) { return std::isfinite(v); }

// Destroys the component and empties the reference straight away, so the null tests elsewhere skip
// it without depending on when the engine carries out the destruction.
template <class T>
void RemoveComponent(engine::Ref<T>& ref) {
  if (T* c = ref.get()) engine::Destroy(c);
  ref = engine::Ref<T>();
}

}  // namespace

// An object without a network view counts as not owned, so it is set up and updated as a remote
// copy.
bool MPPlayerController::IsMine() const {
  const engine::NetworkView* v = view();
  return v != nullptr && v->isMine();
}

int32_t MPPlayerController::OwnerActor() const {
  const engine::NetworkView* v = view();
  return v != nullptr ? v->ownerActor() : 0;
}

// The lookups have to come before the split by ownership, because SetUpOwner and SetUpRemote use
// or remove what was found here. A part that the template lacks leaves its reference empty, and
// later code tests for that.
void MPPlayerController::Awake() {
  engine::Transform* root = transform();
  // The template's parts, found by their places.
  engine::Transform* camHolder = root->Find("FirstPersonCharacter");
  engine::Transform* camT = camHolder != nullptr ? camHolder->Find("FirstPersonCharacter_Cam") : nullptr;
  if (camT != nullptr) {
    fpsCam = engine::Ref<engine::Camera>(camT->gameObject()->GetComponent<engine::Camera>());
    look = engine::Ref<Look>(camT->gameObject()->GetComponent<Look>());
    myShooter = engine::Ref<MPShooter>(camT->gameObject()->GetComponent<MPShooter>());
    gb = engine::Ref<Grabber>(camT->gameObject()->GetComponent<Grabber>());
    armRig = engine::Ref<engine::Transform>(camT->Find("ArmRig"));
  }
  if (armRig) anim = engine::Ref<engine::Animator>(armRig->gameObject()->GetComponent<engine::Animator>());
  controller = engine::Ref<engine::FirstPersonController>(GetComponent<engine::FirstPersonController>());
  charCtrl = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
  avatar = engine::Ref<engine::Transform>(root->Find("Avatar"));
  engine::Transform* model = avatar ? avatar->Find("Model") : nullptr;
  if (model != nullptr) {
    avik = engine::Ref<AvatarIk>(model->gameObject()->GetComponent<AvatarIk>());
    avatarAnim = engine::Ref<engine::Animator>(model->gameObject()->GetComponent<engine::Animator>());
    bodyCapsule = engine::Ref<engine::CapsuleCollider>(model->gameObject()->GetComponent<engine::CapsuleCollider>());
    AvatarNeck = engine::Ref<engine::Transform>(model->Find("Neck"));
    bodyVisual_ = engine::Ref<engine::Transform>(model->Find("Visual"));
    nameTagAnchor = engine::Ref<engine::Transform>(model->Find("NameTagAnchor"));
    if (engine::Transform* guns = model->Find("Guns")) {
      // Child order carries meaning: the position in this list is the weapon id that
      // SwitchWeaponRPC receives, and avatarGuns and gunsIniRots must keep the same index.
      for (engine::Transform* g : guns->children()) {
        avatarGuns.emplace_back(g);
        gunsIniRots.push_back(g->localRotation());
      }
    }
  }
  if (engine::Transform* t = root->Find("Ragdoll")) {
    myRagdoll = engine::Ref<engine::GameObject>(t->gameObject());
    if (auto* rb = t->gameObject()->GetComponent<engine::Rigidbody>()) ragRBs.emplace_back(rb);
  }
  if (engine::Transform* t = root->Find("Emoji")) emoji = engine::Ref<engine::GameObject>(t->gameObject());
  if (engine::Transform* t = root->Find("DanceCam")) danceCam = engine::Ref<engine::GameObject>(t->gameObject());
  // The weapon kinds are copied while the shooter still exists. SetUpRemote removes it from a
  // copy, yet SwitchWeaponRPC still needs the kind to choose how the hands hold the gun.
  if (myShooter) {
    for (const engine::Ref<MPWeapon>& gun : myShooter->Guns) gunTypes_.push_back(gun ? gun->type : WeaponType::Hand);
  }
  if (const engine::NetworkView* v = view()) {
    const engine::RoomPlayer* owner = v->owner();
    // The nickname is cut to kMaxPeerText bytes before it becomes the object's name, which the tag
    // and marker objects reuse in theirs.
    if (owner != nullptr && !owner->nickName().empty()) gameObject()->name = owner->nickName().substr(0, MatchProtocol::kMaxPeerText);
  }
  // Own body and remote copies alike enter this list; RecolourOthers and ForceTeamBalance walk it,
  // and OnDestroy takes the entry out again.
  if (MPGameManager* match = Match()) match->avatars.emplace_back(this);

  if (IsMine()) {
    SetUpOwner();
  } else {
    SetUpRemote();
  }
  if (const engine::NetworkView* v = view()) {
    if (engine::RoomPlayer* owner = v->owner()) {
      // Lets other code get from a room player to its body: the animated model if there is one,
      // otherwise this root object.
      owner->tagObject = engine::Ref<engine::GameObject>(avik ? avik->gameObject() : gameObject());
    }
  }
}

// Prepares the local player from the saved settings, then publishes it as the match's
// playerAvatar, through which pick-ups, tags and others reach the local player. Without settings
// the weapon fields keep the values they had.
void MPPlayerController::SetUpOwner() {
  ProgressManager* settings = ProgressManager::Instance();
  if (settings != nullptr && avik) {
    const Costume& c = settings->myCostume;
    avik->SetMyCostume(c.hatId, c.eyewearId, c.facialHair, c.beardId, c.skinId, c.shirtId, c.pantId, c.shoesId);
  }
  // A stored id the weapon table does not hold falls back to its slot's default.
  const size_t guns = myShooter ? myShooter->Guns.size() : 0;
  // With 12 guns a stored 11 is kept, while 12 or -1 gives the fallback. Without a shooter the
  // table size is 0, so each slot takes its default.
  auto pick = [guns](int stored, int fallback) {
    return stored >= 0 && static_cast<size_t>(stored) < guns ? stored : fallback;
  };
  if (settings != nullptr) {
    myPrimaryWeapon = pick(settings->primaryWeapon, 1);
    mySecondaryWeapon = pick(settings->secondaryWeapon, 6);
    myGrenade = pick(settings->grenadeWeapon, 2);
    myMelee = pick(settings->meleeWeapon, 3);
  }
  if (myShooter) {
    const std::pair<int32_t, LoadoutClass> slots[] = {{myPrimaryWeapon, LoadoutClass::primary},
                                                      {mySecondaryWeapon, LoadoutClass::secondary},
                                                      {myGrenade, LoadoutClass::grenade},
                                                      {myMelee, LoadoutClass::melee}};
    // The class is stored on the gun itself, so if one id fills two slots, the later slot in this
    // list wins.
    for (const auto& [id, slot] : slots) {
      if (MPWeapon* gun = myShooter->Gun(id)) gun->loadoutClass = slot;
    }
  }
  if (armRig && armRig->childCount() > 0) swayRoot = engine::Ref<engine::Transform>(armRig->GetChild(0));
  // The catchphrase is spoken in the avatar's own voice.
  if (avik) avik->voice = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
  // The owner looks at the arms, not at the body, so both the IK and the avatar are switched off.
  // The avik component stays in place and still supplies myCostume to SendLooks.
  if (avik) avik->SetEnabled(false);
  if (avatar) avatar->gameObject()->SetActive(false);
  if (MPGameManager* match = Match()) {
    match->playerAvatar = engine::Ref<MPPlayerController>(this);
    match->shooter = myShooter;
  }
}

// From the first frame: the server knows the view only once its creation is sent, and
// drops a call on a view it does not know, for every later joiner too.
void MPPlayerController::SendLooks() {
  engine::NetworkView* v = view();
  if (v == nullptr) return;
  const Costume c = avik ? avik->myCostume : Costume{};
  // The costume skips the owner, who put it on in SetUpOwner. The quote below goes to all, because
  // its receiver is also what hands the words to the owner's own avik. Both are buffered, so
  // players who join later get them too.
  MatchProtocol::Send(*v, "ShowMyCostume", engine::RpcTarget::OthersBuffered, c.hatId, c.eyewearId, c.facialHair,
                      c.beardId, c.skinId, c.shirtId, c.pantId, c.shoesId);
  const ProgressManager* progress = ProgressManager::Instance();
  const QuoteList* quote = progress != nullptr ? progress->GetComponent<QuoteList>() : nullptr;
  const std::array<int32_t, 3> words = quote != nullptr ? quote->myQuote : StoredQuote();
  // A pitch that is not finite or not above zero is replaced by 1, which leaves the voice
  // unchanged.
  const float pitch = quote != nullptr && std::isfinite(quote->myPitch) && quote->myPitch > 0.0f ? quote->myPitch : 1.0f;
  MatchProtocol::Send(*v, "SetMyQuote", engine::RpcTarget::AllBuffered, words[0], words[1], words[2], pitch);
}

// Stands in when no QuoteList is at hand. Each word has its own default by position, so a profile
// that never stored any gives 0, 5 and 12.
std::array<int32_t, 3> MPPlayerController::StoredQuote() {
  constexpr std::array<int32_t, 3> kDefaults = {0, 5, 12};
  std::array<int32_t, 3> words{};
  for (int i = 0; i < 3; ++i) {
    words[static_cast<size_t>(i)] = engine::PlayerPrefs::GetInt(MyPlayerPrefs::WordKey(i), kDefaults[static_cast<size_t>(i)]);
  }
  return words;
}

// Turns the object into a copy driven by the network. The movement, grabbing, shooting and look
// components are removed, since this client's input must not act on somebody else's body; the
// third-person avatar is shown in their place.
void MPPlayerController::SetUpRemote() {
  RemoveComponent(controller);
  RemoveComponent(charCtrl);
  RemoveComponent(gb);
  // The camera is switched off together with its listener, so this client neither draws nor hears
  // from another player's head.
  if (fpsCam) {
    fpsCam->SetEnabled(false);
    if (auto* listener = fpsCam->gameObject()->GetComponent<engine::AudioListener>()) listener->SetEnabled(false);
  }
  // The seasonal shot sound goes onto the body's guns before the gun controller goes.
  const ProgressManager* progress = ProgressManager::Instance();
  if (progress != nullptr && progress->event_april_fools && myShooter) myShooter->SetEventSounds();
  RemoveComponent(myShooter);
  RemoveComponent(look);
  // The arms and their weapons are the owner's alone: gone rather than hidden, so the
  // copy's moves do not drag them along.
  if (armRig) {
    armRig->gameObject()->SetActive(false);
    engine::Destroy(armRig->gameObject());
    armRig = engine::Ref<engine::Transform>();
    anim = engine::Ref<engine::Animator>();
  }
  if (avatar) {
    avatar->gameObject()->SetActive(true);
    // Seeds the body's separate yaw with its present heading, so TurnBody starts from where the
    // body really stands.
    f_yRot = avatar->eulerAngles().y;
  }
  CreateTag();
  CreateMarker();
  if (MPGameManager* match = Match()) match->RebuildOtherPlayers();
}

// Builds the tag from code: a background holding the name, and a health bar below it. Without a UI
// or a tag layer nothing is made, and PlaceTag, SetTagColour and RemoteFrame skip the empty
// references.
void MPPlayerController::CreateTag() {
  MPUIManager* ui = Ui();
  engine::Transform* layer = ui != nullptr ? ui->tagLayer.get() : nullptr;
  if (layer == nullptr) return;
  // Above the head on screen: the match has no world-space canvas.
  engine::GameObject* tag = engine::GameObject::Create(gameObject()->name + " tag", layer);
  engine::RectTransform* rect = engine::RectTransform::Of(tag);
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({0.0f, 0.0f});
  rect->SetSizeDelta({160.0f, 44.0f});
  engine::GameObject* bg = engine::GameObject::Create("Background", tag->transform());
  engine::RectTransform* bgRect = engine::RectTransform::Of(bg);
  bgRect->SetSizeDelta({160.0f, 26.0f});
  bgRect->SetAnchoredPosition({0.0f, 8.0f});
  auto* bgImage = bg->AddComponent<engine::Image>();
  bgImage->color = engine::Color(0.0f, 0.0f, 0.0f, 0.45f);
  bgImage->raycastTarget = false;
  // The enabled state of this image doubles as a flag: FixTeamMateName turns it on for a team mate
  // and stops repeating once it finds it on.
  bgImage->SetEnabled(false);
  engine::GameObject* label = engine::GameObject::Create("NameTagText", bg->transform());
  engine::RectTransform::Of(label)->SetSizeDelta({160.0f, 26.0f});
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = 22;
  text->alignment = engine::TextAnchor::MiddleCenter;
  const engine::NetworkView* v = view();
  const engine::RoomPlayer* owner = v != nullptr ? v->owner() : nullptr;
  text->SetText(MatchProtocol::PeerName(owner != nullptr ? owner->nickName() : std::string(), OwnerActor()));
  text->raycastTarget = false;
  engine::GameObject* barBack = engine::GameObject::Create("HealthBack", tag->transform());
  engine::RectTransform* backRect = engine::RectTransform::Of(barBack);
  backRect->SetSizeDelta({100.0f, 8.0f});
  backRect->SetAnchoredPosition({0.0f, -12.0f});
  auto* back = barBack->AddComponent<engine::Image>();
  back->color = engine::Color(0.1f, 0.1f, 0.1f, 0.7f);
  back->raycastTarget = false;
  engine::GameObject* bar = engine::GameObject::Create("HealthBar", barBack->transform());
  engine::RectTransform::Of(bar)->SetSizeDelta({100.0f, 8.0f});
  auto* fill = bar->AddComponent<engine::Image>();
  // The filled type lets RemoteFrame shorten the bar through the fill amount alone: health 35
  // gives 0.35, so 35 of the 100 units stay coloured.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->raycastTarget = false;
  nameTag = engine::Ref<engine::GameObject>(tag);
  NameTagText = engine::Ref<engine::Text>(text);
  nameTagBG = engine::Ref<engine::Image>(bgImage);
  avtarhealthbar = engine::Ref<engine::Image>(fill);
  // A player counts as a foe until a team is known; ColourByTeam recolours the tag and the marker
  // later.
  SetTagColour(ui->red);
}

// The marker starts hidden. ShowOnMap reveals it for a few seconds, while ColourByTeam turns it on
// for a team mate. Without a minimap there is no marker, and its users test for that.
void MPPlayerController::CreateMarker() {
  MPUIManager* ui = Ui();
  engine::Transform* map = ui != nullptr ? ui->miniMap.get() : nullptr;
  if (map == nullptr) return;
  engine::GameObject* marker = engine::GameObject::Create(gameObject()->name + "'s marker", map);
  engine::RectTransform::Of(marker)->SetSizeDelta({10.0f, 10.0f});
  auto* dot = marker->AddComponent<engine::Image>();
  dot->color = ui->red;
  dot->raycastTarget = false;
  const MPGameManager* match = Match();
  const float scale = match != nullptr && match->selectedMapId == 1 ? 1.0f : 0.5f;
  marker->transform()->SetLocalScale({scale, scale, scale});
  marker->SetActive(false);
  enemyMarker = engine::Ref<engine::Transform>(marker->transform());
}

// The owner announces itself, spawns and settles its team; a copy only starts the check that marks
// team mates. This waits for Start because Awake must first have sorted out the references and the
// role on the object.
void MPPlayerController::Start() {
  MPGameManager* match = Match();
  if (IsMine()) {
    SendLooks();
    if (MPUIManager* ui = Ui()) ui->SelectWeapon(1);
    const engine::RoomClient* client = Client();
    const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
    if (MPUIManager* ui = Ui()) {
      // A visible room is a public match, so the private settings are hidden. In a hidden room the
      // name is shown, since it serves as the code others type to join.
      if (room != nullptr && room->isVisible()) {
        if (ui->privateMatchSettings) ui->privateMatchSettings->SetActive(false);
      } else if (room != nullptr && ui->roomName) {
        ui->roomName->SetText("Room Code: " + room->name());
      }
    }
    // Places the player right away, whatever the mode. In team mode JoinTeam calls Respawn again
    // once the team is settled.
    Respawn();
    if (TeamMode()) {
      // A master alone in the room has nobody to be balanced against and takes team 1 at once.
      // Anyone else asks the master, and VerifyJoinTeam repeats the request every 3 seconds until
      // the team is joined.
      const bool alone = room != nullptr && room->playerCount() < 2;
      if (IsMaster() && alone) {
        JoinTeam(1);
      } else {
        RequestTeam();
        engine::Log::Info("I am not the master... sending assign request");
        Invoke("VerifyJoinTeam", kTeamRequestPeriod);
      }
      if (match != nullptr && match->selectedMapId != 1) Invoke("SpawnPowerUp", kFirstPowerUpDelay);
    }
  } else if (TeamMode()) {
    InvokeRepeating("FixTeamMateName", kMateNamePeriod, kMateNamePeriod);
  }
  // Once detached, the ragdoll no longer follows the body's moves or its active state. It also no
  // longer goes away with the body, so OnDestroy has to destroy it.
  if (myRagdoll) myRagdoll->transform()->SetParent(nullptr);
  // LateUpdate takes this offset off the world x before it scales the position for the minimap.
  if (match != nullptr && match->selectedMapId == 0) mapOffset = 1000;
  setUp_ = true;
}

void MPPlayerController::RequestTeam() {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "GetTeamFromMaster", engine::RpcTarget::MasterClient);
}

// Reschedules itself until hasJoinedTeam is set. Each request goes to whoever is master at that
// moment, so a lost request or a change of master only costs another 3 seconds.
void MPPlayerController::VerifyJoinTeam() {
  if (hasJoinedTeam || !IsMine()) return;
  RequestTeam();
  Invoke("VerifyJoinTeam", kTeamRequestPeriod);
}

void MPPlayerController::Update() {
  const float dt = engine::Time::deltaTime();
  // A shown emoji eases towards half size while it rocks between -15 and 15 degrees. The timer
  // runs at 8 radians per second, so a full swing takes about 0.79 seconds.
  if (emoji && emoji->activeSelf()) {
    engine::Transform* e = emoji->transform();
    const float s = engine::Mathf::Lerp(e->localScale().x, 0.5f, dt * 10.0f);
    e->SetLocalScale({s, s, s});
    emojiTimer += dt * 8.0f;
    e->SetLocalEulerAngles({0.0f, 0.0f, std::sin(emojiTimer) * 15.0f});
  }
  if (IsMine()) {
    OwnerFrame(dt);
  } else {
    RemoteFrame(dt);
  }
}

// Handles one frame of local input and its first-person effects. Walking itself is left to the
// FirstPersonController; this class only sets its speed and head bob, in ApplySpeed,
// ApplyWeaponSpeed and Aim.
void MPPlayerController::OwnerFrame(float dt) {
  engine::NetworkView* v = view();
  if (engine::Input::GetButtonDown("Jump") || engine::Input::GetKeyDown(engine::KeyCode::Space)) {
    if (v != nullptr) MatchProtocol::Send(*v, "Jump", engine::RpcTarget::Others);
    if (!IsAiming && charCtrl && charCtrl->isGrounded() && anim) anim->SetTrigger("Jump");
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftControl)) Crouch();
  const float vAxis = engine::Input::GetAxis("Vertical");
  const float hAxis = engine::Input::GetAxis("Horizontal");
  if (anim) anim->SetFloat("walkSpeed", std::fabs(vAxis) + std::fabs(hAxis), 0.2f, dt);
  const bool powered = myShooter && myShooter->nani;
  // With nani set, health below 50 refills at 100 a second, so 0 to 50 takes half a second. From
  // 50 upwards, or without nani, the slower branch adds 25 a second, and only while regenHealth is
  // on and health is below 100.
  if (powered && health < 50.0f) {
    health += dt * 100.0f;
    if (MPUIManager* ui = Ui()) ui->UpdateHealthBar(health, 0.0f);
  } else if (regenHealth && health < 100.0f) {
    health += dt * 25.0f;
    if (MPUIManager* ui = Ui()) ui->UpdateHealthBar(health, 0.0f);
  }
  const MPWeapon* gun = myShooter ? myShooter->CurrentGun.get() : nullptr;
  // A missing gun or a scope factor that is not above zero counts as 1, which keeps the division
  // below defined. A factor of 4 narrows the view from 66 to 16.5 degrees.
  const float scope = gun != nullptr && gun->scopeX > 0.0f ? gun->scopeX : 1.0f;
  const float goalFov = IsAiming ? kFov / scope : kFov;
  // Aiming keeps the arms leaning the same way but at a quarter of the size: with hAxis 1 and
  // swayDist 4 the roll is -1 degree instead of -4.
  const float goalRoll = IsAiming ? hAxis * swayDist * -0.25f : -hAxis * swayDist;
  if (fpsCam) fpsCam->fieldOfView = engine::Mathf::Lerp(fpsCam->fieldOfView, goalFov, dt * static_cast<float>(aimSpeed));
  if (swayRoot) {
    swayRoot->SetLocalRotation(engine::Quaternion::Slerp(swayRoot->localRotation(),
                                                         engine::Quaternion::Euler(0.0f, 0.0f, goalRoll), dt * swaySpeed));
  }
  // Shooting, crouching, lying prone and reloading each damp the sprint pose down to zero, even
  // while the forward key is held.
  const bool busy = (myShooter && myShooter->shoot) || IsCrouching || IsProne || (gun != nullptr && gun->IsReloading);
  if (anim) {
    if (busy) {
      anim->SetFloat("Sprint", 0.0f, 0.2f, dt);
    } else if (vAxis >= 0.0f) {
      anim->SetFloat("Sprint", vAxis, 0.2f, dt);
    }
  }
}

// Plays a copy from the last streamed values; the 0.9 damping smooths the steps between network
// updates. TurnBody has to run before the gaze is computed, because it sets x.
void MPPlayerController::RemoteFrame(float dt) {
  if (avatarAnim) {
    avatarAnim->SetFloat("fwd", fwd, 0.9f, dt);
    avatarAnim->SetFloat("strafe", strafe, 0.9f, dt);
  }
  TurnBody(dt);
  if (avik && AvatarNeck && avatar) {
    const engine::Transform& body = *avatar;
    // The gaze target lies one step ahead of the neck. Pitch moves it up and down: camX -70 puts
    // it 3 units above, 0 leaves it level and 70 puts it 3 units below. The neck offset x moves it
    // sideways.
    avik->lookAtPos = AvatarNeck->position() + body.forward() +
                      engine::Vector3::up() * ExtensionMethods::Remap(camX, -70.0f, 70.0f, 3.0f, -3.0f) +
                      body.right() * (-x);
  }
  if (avtarhealthbar) avtarhealthbar->SetFillAmount(health / 100.0f);
}

// Within max_neck_angle only the neck follows the look. Past it the body turns at m_speed degrees
// a second while x eases back to zero, and once less than 1 degree is left the neck takes over
// again. The separate start and stop limits keep the body from twitching around a single angle.
void MPPlayerController::TurnBody(float dt) {
  engine::Transform* body = avatar.get();
  if (body == nullptr) return;
  // This is the body's yaw minus the look's, taken the short way round: look 350 and body 10 give
  // 20. A positive x therefore means a look to the left, which is why RemoteFrame negates it
  // against the body's right.
  const float d = engine::Mathf::DeltaAngle(yRot, f_yRot);
  if (rotate_neck) {
    if (std::fabs(d) < max_neck_angle) {
      x = ExtensionMethods::Remap(d, -max_neck_angle, max_neck_angle, -look_angle, look_angle);
    } else {
      rotate_neck = false;
      if (avatarAnim) avatarAnim->SetTrigger("Turn");
    }
  } else {
    x = engine::Mathf::Lerp(x, 0.0f, dt * 5.0f);
    f_yRot = engine::Mathf::MoveTowardsAngle(f_yRot, yRot, dt * m_speed);
    if (std::fabs(engine::Mathf::DeltaAngle(yRot, f_yRot)) < 1.0f) rotate_neck = true;
  }
  // The body keeps its own yaw while the synchronised root turns with the look; set
  // only when something turned, so a still body leaves its colliders alone.
  const engine::Quaternion goal = engine::Quaternion::Euler(0.0f, f_yRot, 0.0f);
  if (engine::Quaternion::Angle(body->rotation(), goal) > 0.01f) body->SetRotation(goal);
}

void MPPlayerController::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  if (IsMine()) {
    engine::Transform* holder = fpsCam ? fpsCam->transform()->parent() : nullptr;
    if (holder != nullptr) {
      // The eye height moves at 5 units a second, so going from standing at 1.8 to crouching at
      // 1.0 takes 0.16 seconds.
      const engine::Vector3 goal = IsCrouching ? engine::Vector3(0.0f, 1.0f, 0.0f)
                                   : IsProne   ? engine::Vector3(0.0f, 0.5f, 0.0f)
                                               : engine::Vector3(0.0f, 1.8f, 0.0f);
      holder->SetLocalPosition(engine::Vector3::MoveTowards(holder->localPosition(), goal, 5.0f * dt));
    }
    // The owner has no tag or marker of its own, since only SetUpRemote creates them.
    return;
  }
  PlaceTag();
  if (enemyMarker && !InvisibleOnMap) {
    const engine::Vector3 p = transform()->position();
    // World x and z become the marker's x and y. With an offset of 1000, a player at x 1010 and z
    // 20 lands at 12.85 and 25.7.
    enemyMarker->SetLocalPosition(engine::Vector3(p.x - static_cast<float>(mapOffset), p.z, 0.0f) * kMinimapScale);
  }
}

// Projects the anchor through the camera the local user is looking through: the death camera while
// it is active, else the local player's own, else the main one. The tag is hidden when the body is
// inactive, when the point lies behind the camera (z not above zero) or when the projection is not
// finite.
void MPPlayerController::PlaceTag() {
  engine::GameObject* tag = nameTag.get();
  if (tag == nullptr) return;
  const MPGameManager* match = Match();
  const engine::Camera* viewer = nullptr;
  if (match != nullptr && match->deathCam && match->deathCam->gameObject()->activeInHierarchy()) {
    viewer = match->deathCam->gameObject()->GetComponent<engine::Camera>();
  }
  if (viewer == nullptr && match != nullptr && match->playerAvatar) viewer = match->playerAvatar->fpsCam.get();
  if (viewer == nullptr) viewer = engine::Camera::main();
  const engine::Transform* anchor = nameTagAnchor ? nameTagAnchor.get() : transform();
  bool shown = viewer != nullptr && avatar && avatar->gameObject()->activeInHierarchy();
  if (shown) {
    const engine::Vector3 screen = viewer->WorldToScreenPoint(anchor->position());
    shown = Finite(screen.x) && Finite(screen.y) && screen.z > 0.0f;
    const engine::Vector3 at(screen.x, screen.y, 0.0f);
    // Half a pixel is no move: the display lays itself out again only when one happens.
    if (shown && (tag->transform()->position() - at).sqrMagnitude() > 0.25f) tag->transform()->SetPosition(at);
  }
  if (tag->activeSelf() != shown) tag->SetActive(shown);
}

// The order of the floats is the wire format: vertical axis, horizontal axis, pitch, health, yaw.
// The writing half, the array below and kStreamFloats have to change together, or values end up in
// the wrong fields. An owner without a Look sends 0 for both angles.
void MPPlayerController::OnSerializeView(engine::NetStream& stream) {
  if (stream.isWriting()) {
    stream.SendNext(engine::Input::GetAxis("Vertical"));
    stream.SendNext(engine::Input::GetAxis("Horizontal"));
    stream.SendNext(look ? look->pitch : 0.0f);
    stream.SendNext(health);
    stream.SendNext(look ? look->yaw : 0.0f);
    return;
  }
  // A value that is no number leaves the last good one; the axes stay in range.
  float values[MatchProtocol::kStreamFloats] = {fwd, strafe, camX, health, yRot};
  for (float& v : values) {
    float read = 0.0f;
    if (stream.ReceiveNext(read) && Finite(read)) v = read;
  }
  fwd = std::clamp(values[0], -1.0f, 1.0f);
  strafe = std::clamp(values[1], -1.0f, 1.0f);
  camX = values[2];
  health = values[3];
  yRot = values[4];
}

// --- Stance, speed and aim ---

MPPlayerController::CapsuleShape MPPlayerController::StanceCapsule(int stance) {
  // Standing spans 0.01 to 1.89 in height and crouching 0 to 1.4, so both rest on the ground.
  // Prone turns the capsule along z, from -1.265 behind to 0.665 ahead of the origin.
  switch (stance) {
    case 1: return {engine::CapsuleDirection::Y, {0.0f, 0.7f, 0.0f}, 1.4f};
    case 2: return {engine::CapsuleDirection::Z, {0.0f, 0.1f, -0.3f}, 1.93f};
    default: return {engine::CapsuleDirection::Y, {0.0f, 0.95f, 0.0f}, 1.88f};
  }
}

// Puts a copy into stance 0 standing, 1 crouching or 2 prone. The flags, animator, drawn parts,
// neck, tag anchor and capsule change together, as otherwise the collider would no longer match
// the body on screen.
void MPPlayerController::SetStance(int stance) {
  IsCrouching = stance == 1;
  IsProne = stance == 2;
  if (avatarAnim) {
    avatarAnim->SetBool("Crouch", IsCrouching);
    avatarAnim->SetBool("Prone", IsProne);
  }
  if (engine::Transform* shape = bodyVisual_.get()) {
    // The body's parts follow the capsule: squat when crouching, flat when prone.
    shape->SetLocalScale({1.0f, stance == 1 ? 0.75f : 1.0f, 1.0f});
    shape->SetLocalRotation(stance == 2 ? engine::Quaternion::Euler(90.0f, 0.0f, 0.0f) : engine::Quaternion::identity());
    shape->SetLocalPosition(stance == 2 ? engine::Vector3(0.0f, 0.25f, -1.2f) : engine::Vector3::zero());
  }
  // RemoteFrame measures the gaze from the neck, so its place has to follow the stance.
  if (engine::Transform* neck = AvatarNeck.get()) {
    neck->SetLocalPosition(stance == 1   ? engine::Vector3(0.0f, 1.12f, 0.0f)
                           : stance == 2 ? engine::Vector3(0.0f, 0.3f, 0.35f)
                                         : engine::Vector3(0.0f, 1.55f, 0.0f));
  }
  if (engine::Transform* anchor = nameTagAnchor.get()) {
    anchor->SetLocalPosition({0.0f, kTagHeights[std::clamp(stance, 0, 2)], 0.0f});
  }
  if (engine::CapsuleCollider* capsule = bodyCapsule.get()) {
    const CapsuleShape shape = StanceCapsule(stance);
    capsule->SetDirection(shape.axis);
    capsule->SetCenter(shape.center);
    capsule->SetHeight(shape.height);
  }
}

// The common last step of a stance change. Callers set IsCrouching and IsProne first, because the
// UI buttons are refreshed from those flags here.
void MPPlayerController::ApplySpeed(float speed, float bob) {
  currentSpeed = speed;
  if (controller) {
    controller->SetWalkSpeed(speed);
    controller->SetHeadBob(bob);
  }
  if (MPUIManager* ui = Ui()) ui->UpdateSitProneButtons(IsCrouching, IsProne);
  // A shake under way would hold the camera at the old height.
  if (engine::CameraShake* shake = engine::CameraShake::Instance()) shake->camToShake = engine::Ref<engine::Transform>();
}

// No gun, or a factor that is not finite, counts as 1, so the product of speeds handed to the
// controller keeps its normal value.
float MPPlayerController::GunSpeedX() const {
  const MPWeapon* gun = myShooter ? myShooter->CurrentGun.get() : nullptr;
  return gun != nullptr && Finite(gun->walkSpeedX) ? gun->walkSpeedX : 1.0f;
}

// The flags are cleared before ApplySpeed reads them. The speed is a plain product: a walk speed
// of 5, a gun factor of 0.9 and an aiming factor of 0.5 give 2.25.
void MPPlayerController::StandUp() {
  IsCrouching = false;
  IsProne = false;
  ApplySpeed(walkSpeed * GunSpeedX() * (IsAiming ? aimSpeedX : 1.0f), kHeadBob);
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "StandAvatar", engine::RpcTarget::Others);
}

// Works as a toggle: a second call stands the player up. From prone it goes straight to crouching,
// and each stance clears the other's flag so that they do not overlap.
void MPPlayerController::Crouch() {
  if (IsCrouching) {
    StandUp();
    return;
  }
  IsCrouching = true;
  IsProne = false;
  ApplySpeed(walkSpeed * crouchSpeedX * (IsAiming ? aimSpeedX : 1.0f), 0.0f);
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "CrouchAvatar", engine::RpcTarget::Others);
}

// Toggles like Crouch, but the speed has no aiming factor. Aim matches this by leaving speed and
// head bob alone while the player is prone.
void MPPlayerController::Prone() {
  if (IsProne) {
    StandUp();
    return;
  }
  IsProne = true;
  IsCrouching = false;
  ApplySpeed(walkSpeed * proneSpeedX, 0.0f);
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "ProneAvatar", engine::RpcTarget::Others);
}

// Takes effect only while standing, so a weapon change does not undo the slow crouching or prone
// speed. StandUp reads the current gun's factor itself when the player gets up.
void MPPlayerController::ApplyWeaponSpeed(float speedX) {
  if (IsCrouching || IsProne || !Finite(speedX)) return;
  currentSpeed = walkSpeed * speedX;
  if (controller) controller->SetWalkSpeed(currentSpeed);
}

// Toggles aiming and is refused during a reload. IsAiming is flipped early because the speed,
// animator, look sensitivity, crosshair and the message to the copies are all derived from the new
// state; the zoom follows in OwnerFrame.
void MPPlayerController::Aim() {
  const MPWeapon* gun = myShooter ? myShooter->CurrentGun.get() : nullptr;
  if (gun != nullptr && gun->IsReloading) return;
  if (anim && anim->HasState(0, "Run")) anim->CrossFadeInFixedTime("Run", 0.1f);
  IsAiming = !IsAiming;
  if (!IsProne) {
    currentSpeed = walkSpeed * GunSpeedX() * (IsCrouching ? crouchSpeedX : 1.0f) * (IsAiming ? aimSpeedX : 1.0f);
    if (controller) {
      controller->SetHeadBob(IsAiming ? 0.0f : kHeadBob);
      controller->SetWalkSpeed(currentSpeed);
    }
  }
  const int32_t id = myShooter ? myShooter->currGunId : 0;
  if (anim) {
    // All three bools are written on each call and at most one of them is true, so no pose of
    // another weapon stays on after a toggle.
    anim->SetBool("AimSniper", id == kSniperGun && IsAiming);
    anim->SetBool("AimSniper8x", id == kSniper8xGun && IsAiming);
    anim->SetBool("Aim", id != kSniperGun && id != kSniper8xGun && IsAiming);
  }
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "AimStateRPC", engine::RpcTarget::Others, IsAiming);
  if (Look* l = look.get()) {
    if (IsAiming) {
      const ProgressManager* settings = ProgressManager::Instance();
      const float scope = gun != nullptr && gun->scopeX > 0.0f ? gun->scopeX : 1.0f;
      const float touch = settings != nullptr ? settings->sensitivity : l->iniSensitivity;
      const float gyro = settings != nullptr ? settings->gyro_sensitivity : l->inigyroSensitivity;
      // Dividing by the scope slows the look as the picture narrows, so fine aiming stays
      // possible. With both settings at 2 and a scope of 4, touch becomes 0.5 and the gyro, with
      // its extra factor, 0.75.
      l->sensitivity = touch / scope;
      l->gyroSensitivity = gyro / scope * 1.5f;
    } else {
      l->ResetSensitivity();
    }
  }
  if (MPUIManager* ui = Ui()) {
    // A gun that fires several rays per bullet uses the spread crosshair, others the dot. Either
    // one is hidden while aiming.
    const bool pellets = gun != nullptr && gun->raysPerBullet > 1;
    Show(pellets ? ui->ch_spread : ui->ch_dot, !IsAiming);
  }
}

// Drops out of aiming in one step: the field of view jumps back to 66 here, where after Aim it is
// eased over several frames.
void MPPlayerController::ResetFov() {
  if (armRig) {
    armRig->SetLocalPosition(engine::Vector3::zero());
    armRig->SetLocalRotation(engine::Quaternion::identity());
  }
  if (fpsCam) fpsCam->fieldOfView = kFov;
  IsAiming = false;
  if (anim) anim->SetBool("Aim", false);
  if (Look* l = look.get()) {
    l->ResetSensitivity();
    // Set after ResetSensitivity, so that this is the gyro value that remains.
    l->gyroSensitivity = 0.8f;
  }
  if (MPUIManager* ui = Ui()) {
    Show(ui->ch_dot, true);
    Show(ui->ch_zoom, false);
  }
}

void MPPlayerController::SetSprintAnimationSpeed(float speed) {
  if (anim && Finite(speed)) anim->SetFloat("SprintX", speed);
}

// --- Weapons ---

void MPPlayerController::SwitchWeapon(int32_t slot) {
  int32_t id = myPrimaryWeapon;
  bool pistol = false;
  // These slots run 0 melee, 1 primary, 2 secondary, 3 grenade, which differs from the menu's
  // loadout order, where 0 is the primary. Another number changes nothing. primaryEquiped
  // remembers the last real gun for SwitchWeaponDoubleTap.
  switch (slot) {
    case 0: id = myMelee; pistol = true; break;
    case 1: id = myPrimaryWeapon; primaryEquiped = true; break;
    case 2: id = mySecondaryWeapon; primaryEquiped = false; pistol = true; break;
    case 3: id = myGrenade; pistol = true; break;
    default: return;
  }
  if (anim) anim->SetBool("hasPistol", pistol);
  if (myShooter) myShooter->SwitchWeaponDirectly(id);
}

// Switches between the grenade and the last gun: the first call takes slot 3, the next goes back
// to slot 1 or 2. Melee does not touch primaryEquiped, so from melee the way also leads over the
// grenade back to that gun.
void MPPlayerController::SwitchWeaponDoubleTap() {
  const MPWeapon* gun = myShooter ? myShooter->CurrentGun.get() : nullptr;
  const bool grenadeInHand = gun != nullptr && gun->type == WeaponType::Grenade;
  int32_t slot = 3;
  if (grenadeInHand) slot = primaryEquiped ? 1 : 2;
  SwitchWeapon(slot);
  if (MPUIManager* ui = Ui()) ui->selectedSlot = slot;
}

void MPPlayerController::SwitchWeaponOverNetwork(int32_t gunId) {
  if (engine::NetworkView* v = view(); v != nullptr && IsMine()) {
    MatchProtocol::Send(*v, "SwitchWeaponRPC", engine::RpcTarget::Others, gunId);
  }
}

void MPPlayerController::SwitchWeaponRPC(int32_t gunId, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("SwitchWeaponRPC", info) || IsMine()) return;
  // The id comes from another client, so it is checked against the list before it is used as an
  // index; a wrong one leaves the shown gun as it was.
  if (gunId < 0 || static_cast<size_t>(gunId) >= avatarGuns.size()) {
    engine::Log::Warning("Ignored weapon id " + std::to_string(gunId) + " from actor " + std::to_string(info.senderActor));
    return;
  }
  const size_t i = static_cast<size_t>(gunId);
  for (const engine::Ref<engine::Transform>& g : avatarGuns) {
    if (g) g->gameObject()->SetActive(false);
  }
  engine::Transform* model = avatarGuns[i].get();
  if (model != nullptr) model->gameObject()->SetActive(true);
  // The kind list and the model list come from different parts of the template, so an index past
  // the end of the kinds is treated as a rifle.
  const WeaponType type = i < gunTypes_.size() ? gunTypes_[i] : WeaponType::Rifle;
  const bool inHands = type == WeaponType::Hand || type == WeaponType::Grenade;
  if (AvatarIk* ik = avik.get()) {
    ik->myGun = engine::Ref<engine::Transform>(model);
    // The gun model's first child is where the left hand grips. Bare hands and grenades pass an
    // empty target, which leaves the left hand without a gun to hold.
    ik->leftHandTarget = engine::Ref<engine::Transform>(
        !inHands && model != nullptr && model->childCount() > 0 ? model->GetChild(0) : nullptr);
    if (i < gunsIniRots.size()) ik->gunRotation = gunsIniRots[i];
  }
  if (avatarAnim) avatarAnim->SetBool("HasRifle", !inHands);
  shownGunId_ = gunId;
}

void MPPlayerController::InitializeGunToPlayer(const engine::RoomPlayer& player) {
  // Every newcomer is told, however close together they arrive.
  newcomers_.push_back({player.actorNumber(), engine::Time::timeAsDouble() + kNewcomerDelay});
  // Weapon switches are sent unbuffered, so a newcomer would not know which gun this player holds.
  // Each queued entry gets its own delayed call to make up for that.
  Invoke("InitGunNow", kNewcomerDelay);
}

// Serves the entries that are due and leaves the others to their own delayed call. The extra
// millisecond absorbs timer rounding: an entry due at 12.0 is still served by a call arriving at
// 11.9995.
void MPPlayerController::InitGunNow() {
  engine::NetworkView* v = view();
  const engine::RoomClient* client = Client();
  const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
  const double now = engine::Time::timeAsDouble() + 1e-3;
  const int32_t gunId = myShooter ? myShooter->currGunId : 0;
  for (auto it = newcomers_.begin(); it != newcomers_.end();) {
    if (it->due > now) {
      ++it;
      continue;
    }
    if (v != nullptr && room != nullptr) {
      // The player is looked up again by number, because he may have left during the delay. In
      // that case nothing is sent and the entry is dropped all the same.
      for (const engine::RoomPlayer* p : room->players()) {
        if (p->actorNumber() == it->actor) MatchProtocol::SendTo(*v, "SwitchWeaponRPC", *p, gunId);
      }
    }
    it = newcomers_.erase(it);
  }
}

// --- Calls about looks, aim, stance and jumps ---

void MPPlayerController::ShowMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt,
                                       int32_t pant, int32_t shoes, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ShowMyCostume", info)) return;
  if (avik) avik->SetMyCostume(h, eye, m, b, skin, shirt, pant, shoes);
}

// Has no IsMine test, unlike the aim and stance calls: the message goes to all, and the owner's
// avik needs the words as well.
void MPPlayerController::SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("SetMyQuote", info)) return;
  if (avik) avik->SetMyQuote(w1, w2, w3, p);
}

void MPPlayerController::AimStateRPC(bool aimState, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("AimStateRPC", info) || IsMine()) return;
  if (avatarAnim) avatarAnim->SetBool("IsAiming", aimState);
  IsAiming = aimState;
  if (avik) avik->IsAiming = aimState;
}

void MPPlayerController::Jump(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("Jump", info) || IsMine()) return;
  if (avatarAnim) avatarAnim->SetTrigger("Jump");
}

// Only copies take the pose here; the owner changed its own flags and speed in Crouch before
// sending.
void MPPlayerController::CrouchAvatar(const engine::RpcInfo& info) {
  if (MatchProtocol::Admit("CrouchAvatar", info) && !IsMine()) SetStance(1);
}

void MPPlayerController::ProneAvatar(const engine::RpcInfo& info) {
  if (MatchProtocol::Admit("ProneAvatar", info) && !IsMine()) SetStance(2);
}

void MPPlayerController::StandAvatar(const engine::RpcInfo& info) {
  if (MatchProtocol::Admit("StandAvatar", info) && !IsMine()) SetStance(0);
}


// --- Kick ---

void MPPlayerController::KickPlayer() {
  // Runs on the kicking client's copy of the player. The message goes to the view's owner alone,
  // and LeaveRoom_Forced acts only on the client where this body is its own.
  engine::NetworkView* v = view();
  const engine::RoomPlayer* owner = v != nullptr ? v->owner() : nullptr;
  if (owner != nullptr) MatchProtocol::SendTo(*v, "LeaveRoom_Forced", *owner);
}

void MPPlayerController::LeaveRoom_Forced(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("LeaveRoom_Forced", info) || !IsMine()) return;
  if (engine::RoomClient* client = Client()) client->LeaveRoom();
}

// --- Minimap marker ---

void MPPlayerController::ShowOnMap() {
  // A team mate's marker stays on, so the timed reveal is for the others only. Cancelling the
  // pending hide restarts the 3 seconds: shown at 0 and again at 2, the marker goes at 5 rather
  // than 3.
  if (!enemyMarker || (TeamMode() && IsMate())) return;
  InvisibleOnMap = false;
  enemyMarker->gameObject()->SetActive(true);
  CancelInvoke("HideOnMap");
  Invoke("HideOnMap", kMarkerSeconds);
}

void MPPlayerController::HideOnMap() {
  // Besides hiding the marker, the flag stops LateUpdate from moving it.
  InvisibleOnMap = true;
  if (enemyMarker) enemyMarker->gameObject()->SetActive(false);
}

// --- Teams ---

bool MPPlayerController::IsMate() const {
  // The test for team 0 matters: before teams are settled both ids can be 0, and without it such
  // players would count as mates.
  const MPGameManager* match = Match();
  return match != nullptr && match->gameMode == 2 && match->localTeam_Id != 0 && myteamId == match->localTeam_Id;
}

void MPPlayerController::test() {
  const engine::RoomClient* client = Client();
  if (client != nullptr) engine::Log::Info("My team: " + std::to_string(engine::RoomTeams::GetTeamOf(client->localPlayer())));
}

// Runs on the master's copy of the asking player and answers that player alone. The choice is kept
// in assignedTeam_, and a balance check follows 5 seconds after a new assignment, which leaves the
// player time to join.
void MPPlayerController::GetTeamFromMaster(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("GetTeamFromMaster", info) || !IsMaster()) return;
  engine::NetworkView* v = view();
  const engine::RoomPlayer* owner = v != nullptr ? v->owner() : nullptr;
  MPGameManager* match = Match();
  if (owner == nullptr || match == nullptr || !match->playerManager) return;
  // A repeated request gets the team already given, counted once.
  if (assignedTeam_ == 0) {
    assignedTeam_ = match->playerManager->TeamToSelect(false);
    Invoke("ForceTeamBalance", kBalanceDelay);
  }
  myteamId = assignedTeam_;
  MatchProtocol::SendTo(*v, "JoinTeam_RPC", *owner, assignedTeam_);
}

void MPPlayerController::JoinTeam_RPC(uint8_t id, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("JoinTeam_RPC", info) || !IsMine()) return;
  if (!ValidTeam(id)) {
    engine::Log::Warning("Ignored team " + std::to_string(id) + " from actor " + std::to_string(info.senderActor));
    return;
  }
  // VerifyJoinTeam can cause several answers to arrive. After the first success the others are
  // dropped, as joining again would count and respawn the player a second time.
  if (hasJoinedTeam) return;
  engine::Log::Info("Recieved Assigned Team : " + std::to_string(id));
  JoinTeam(id);
}

// Enters the local player into a team and then brings the match, the other clients and the UI into
// line. If it fails, hasJoinedTeam stays false and the repeating VerifyJoinTeam keeps asking the
// master.
void MPPlayerController::JoinTeam(uint8_t teamToJoin) {
  engine::RoomTeams* teams = Teams();
  const engine::RoomClient* client = Client();
  MPGameManager* match = Match();
  if (!ValidTeam(teamToJoin) || teams == nullptr || client == nullptr || match == nullptr) return;
  const uint8_t before = engine::RoomTeams::GetTeamOf(client->localPlayer());
  if (before == 0) {
    teams->JoinTeam(teamToJoin);
  } else if (before != teamToJoin) {
    teams->SwitchTeam(teamToJoin);
  }
  // Joined once the player is in the asked team, whatever the add-on answered.
  hasJoinedTeam = engine::RoomTeams::GetTeamOf(client->localPlayer()) == teamToJoin;
  if (!hasJoinedTeam) {
    engine::Log::Warning("Could not join team " + std::to_string(teamToJoin));
    return;
  }
  CancelInvoke("VerifyJoinTeam");
  myteamId = teamToJoin;
  // Has to be set before RecolourOthers, because IsMate compares each copy with this value.
  match->localTeam_Id = teamToJoin;
  if (engine::NetworkView* v = view()) {
    // Buffered, so that players who join later also learn this player's team.
    MatchProtocol::Send(*v, "RPC_UpdateTeamInfo", engine::RpcTarget::OthersBuffered, teamToJoin);
  }
  const auto& list = teams->teams();
  // Team ids start at 1 and the list at 0, so team 1 is entry 0; an id past the end gives an empty
  // name.
  const std::string name = teamToJoin <= list.size() ? list[teamToJoin - 1u].name : std::string();
  engine::Log::Info("I've joined the team " + name + " " + std::to_string(teamToJoin));
  if (MPUIManager* ui = Ui()) ui->UpdateTDMScore();
  Count(teamToJoin, 1);
  RecolourOthers();
  Respawn();
}

void MPPlayerController::RecolourOthers() {
  MPGameManager* match = Match();
  if (match == nullptr) return;
  // Walks a copy of the list, so a change to match->avatars during the updates cannot upset the
  // loop.
  const std::vector<engine::Ref<MPPlayerController>> copies = match->avatars;
  for (const engine::Ref<MPPlayerController>& a : copies) {
    if (a && a.get() != this && !a->IsMine()) a->UpdateTeamInfo();
  }
  match->RebuildOtherPlayers();
  if (match->playerManager) match->playerManager->DisplayRanking();
}

// Moves the local player between teams, keeping the counts in step: from 3 against 1, a switch to
// team 2 gives 2 against 2. Asking for the current team returns early, as it would otherwise shift
// the counts without any move.
void MPPlayerController::SwitchTeam(uint8_t teamToJoin) {
  engine::RoomTeams* teams = Teams();
  MPGameManager* match = Match();
  if (!ValidTeam(teamToJoin) || teams == nullptr || match == nullptr || teamToJoin == myteamId) return;
  Count(teamToJoin, 1);
  Count(teamToJoin == 1 ? 2 : 1, -1);
  teams->SwitchTeam(teamToJoin);
  myteamId = teamToJoin;
  match->localTeam_Id = teamToJoin;
  if (engine::NetworkView* v = view()) {
    MatchProtocol::Send(*v, "RPC_UpdateTeamInfo_OnSwitch", engine::RpcTarget::OthersBuffered, teamToJoin);
  }
  engine::Log::Info("I've switched to the team " + std::to_string(teamToJoin));
  if (MPUIManager* ui = Ui()) ui->UpdateTDMScore();
  RecolourOthers();
}

// Runs on the master only. With room for 10 players half is 5, so a team of 6 has its last listed
// member told to switch; an odd capacity rounds down, 9 giving 4. One call moves at most one
// player from each team.
void MPPlayerController::ForceTeamBalance() {
  engine::RoomTeams* teams = Teams();
  MPGameManager* match = Match();
  const PhotonManager* network = PhotonManager::Instance();
  if (!IsMaster() || teams == nullptr || match == nullptr || network == nullptr) return;
  const int half = network->GetMaxPlayerInMap() >> 1;
  for (uint8_t code : {uint8_t{1}, uint8_t{2}}) {
    std::vector<engine::RoomPlayer*> members;
    if (teams->GetTeamMembersCount(code) <= half || !teams->TryGetTeamMembers(code, members) || members.empty()) continue;
    const int32_t last = members.back()->actorNumber();
    for (const engine::Ref<MPPlayerController>& a : match->avatars) {
      engine::NetworkView* v = a ? a->view() : nullptr;
      // The message must travel through the view that the member owns, because ForceSwitchTeam
      // does nothing on a body that is not the receiver's own.
      if (v != nullptr && v->ownerActor() == last) MatchProtocol::SendTo(*v, "ForceSwitchTeam", *members.back());
    }
  }
}

void MPPlayerController::ForceSwitchTeam(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ForceSwitchTeam", info) || !IsMine()) return;
  SwitchTeam(myteamId == 1 ? 2 : 1);
}

void MPPlayerController::RPC_UpdateTeamInfo(uint8_t teamId, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("RPC_UpdateTeamInfo", info) || IsMine() || !ValidTeam(teamId)) return;
  UpdateTeamInfo(teamId);
  // Each receiving client raises its own count here except the master, which deals with the joiner
  // when it hands out the team in GetTeamFromMaster.
  if (!IsMaster()) Count(teamId, 1);
  if (engine::RoomTeams* teams = Teams()) teams->My_UpdateTeams();
}

void MPPlayerController::RPC_UpdateTeamInfo_OnSwitch(uint8_t teamId, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("RPC_UpdateTeamInfo_OnSwitch", info) || IsMine() || !ValidTeam(teamId)) return;
  engine::Log::Info("My initial TiD: " + std::to_string(myteamId));
  UpdateTeamInfo(teamId);
  // Unlike a first join, a switch shifts the counts on the master too. The sender did the same in
  // SwitchTeam and does not receive its own message, so it is not counted twice.
  Count(teamId, 1);
  Count(teamId == 1 ? 2 : 1, -1);
  engine::Log::Info("My Updated TiD: " + std::to_string(myteamId));
  if (engine::RoomTeams* teams = Teams()) teams->My_UpdateTeams();
}

void MPPlayerController::SetTagColour(const engine::Color& colour) {
  if (NameTagText) NameTagText->color = colour;
  if (avtarhealthbar) avtarhealthbar->color = colour;
  if (enemyMarker) {
    if (auto* dot = enemyMarker->gameObject()->GetComponent<engine::Image>()) dot->color = colour;
  }
}

// For a change of this player's own team; the version without an argument is for a change of the
// local player's team, where myteamId stays and only the answer of IsMate may differ.
void MPPlayerController::UpdateTeamInfo(uint8_t teamId) {
  if (IsMine()) return;
  myteamId = teamId;
  ColourByTeam();
  if (MPGameManager* match = Match()) match->RebuildOtherPlayers();
}

void MPPlayerController::UpdateTeamInfo() {
  if (IsMine()) return;
  ColourByTeam();
  // A hide may still be pending from a reveal made while this player was a foe; left alone, it
  // would take the new mate's marker off the map.
  if (IsMate()) CancelInvoke("HideOnMap");
  if (enemyMarker && !IsMate()) enemyMarker->gameObject()->SetActive(false);
  InvisibleOnMap = false;
}

// Reads the result of IsMate, so myteamId and the match's local team must be up to date before the
// call. Mates turn blue and stay on the minimap; others turn red and their marker is no longer
// moved until ShowOnMap.
void MPPlayerController::ColourByTeam() {
  MPUIManager* ui = Ui();
  if (ui == nullptr) return;
  const bool mate = IsMate();
  SetTagColour(mate ? ui->blue : ui->red);
  ui->SetBlockColor(OwnerActor(), mate);
  if (mate) {
    if (enemyMarker) enemyMarker->gameObject()->SetActive(true);
    InvisibleOnMap = false;
  } else {
    InvisibleOnMap = true;
  }
}

// Polled every 15 seconds. For a mate one pass turns the background on and the next one, finding
// it on, ends the repetition. For a foe it goes on, so a later change of teams is still noticed.
void MPPlayerController::FixTeamMateName() {
  if (nameTagBG && nameTagBG->enabled()) {
    CancelInvoke("FixTeamMateName");
    return;
  }
  if (IsMate()) {
    if (nameTagBG) nameTagBG->SetEnabled(true);
    InvisibleOnMap = false;
  }
}

// --- Destruction ---

void MPPlayerController::OnDestroy() {
  MPGameManager* match = Match();
  if (match != nullptr) {
    Count(myteamId, -1);
    // Entries whose object is already gone are swept out in the same pass.
    std::erase_if(match->avatars, [this](const engine::Ref<MPPlayerController>& a) { return !a || a.get() == this; });
    if (IsMine()) {
      const Loader* loader = Loader::Instance();
      // The owner's body disappearing outside a scene load is treated as a lost connection. While
      // the loader is busy its removal is expected, and nothing is reported.
      if (loader == nullptr || !loader->IsLoading) match->HandleDisconnection(fpsCam ? fpsCam->transform() : transform());
    } else {
      const engine::Transform* me = transform();
      std::erase_if(match->otherPlayers, [me](const engine::Ref<engine::Transform>& t) { return !t || t.get() == me; });
    }
  }
  // These objects hang on the UI's layers or were detached in Start, so they are not children of
  // the body and would outlive it.
  if (enemyMarker) engine::Destroy(enemyMarker->gameObject());
  if (nameTag) engine::Destroy(nameTag.get());
  if (myRagdoll) engine::Destroy(myRagdoll.get());
}

// The keys are the strings that Send and SendTo pass, so renaming a call means changing its key
// and its senders together. The table is static and built on first use.
const engine::RpcTable& MPPlayerController::Rpcs() const {
  static const engine::RpcTable table = engine::RpcTable::Of<MPPlayerController>(
      "MPPlayerController", {{"ShowMyCostume", &MPPlayerController::ShowMyCostume},
                             {"SetMyQuote", &MPPlayerController::SetMyQuote},
                             {"GetTeamFromMaster", &MPPlayerController::GetTeamFromMaster},
                             {"JoinTeam_RPC", &MPPlayerController::JoinTeam_RPC},
                             {"ForceSwitchTeam", &MPPlayerController::ForceSwitchTeam},
                             {"RPC_UpdateTeamInfo", &MPPlayerController::RPC_UpdateTeamInfo},
                             {"RPC_UpdateTeamInfo_OnSwitch", &MPPlayerController::RPC_UpdateTeamInfo_OnSwitch},
                             // Chat:
                             {"RecieveChatMessage", &MPPlayerController::RecieveChatMessage},
                             {"SwitchWeaponRPC", &MPPlayerController::SwitchWeaponRPC},
                             {"AimStateRPC", &MPPlayerController::AimStateRPC},
                             {"Jump", &MPPlayerController::Jump},
                             {"CrouchAvatar", &MPPlayerController::CrouchAvatar},
                             {"ProneAvatar", &MPPlayerController::ProneAvatar},
                             {"StandAvatar", &MPPlayerController::StandAvatar},
                             {"RespawnOnOthers", &MPPlayerController::RespawnOnOthers},
                             {"TakeDmgMP", &MPPlayerController::TakeDmgMP},
                             {"ConfirmKill", &MPPlayerController::ConfirmKill},
                             {"ShowKillFeed", &MPPlayerController::ShowKillFeed},
                             {"SpawnAmmo", &MPPlayerController::SpawnAmmo},
                             {"FirstBloodClaimed", &MPPlayerController::FirstBloodClaimed},
                             {"OnPickUp", &MPPlayerController::OnPickUp},
                             {"ShootRPC", &MPPlayerController::ShootRPC},
                             {"ShootHitRPC", &MPPlayerController::ShootHitRPC},
                             {"ReloadRPC", &MPPlayerController::ReloadRPC},
                             {"NetworkExplosion", &MPPlayerController::NetworkExplosion},
                             {"NetworkBoogieExplosion", &MPPlayerController::NetworkBoogieExplosion},
                             // Avatar actions:
                             {"DanceOnOthers", &MPPlayerController::DanceOnOthers},
                             {"SpeakOnOthers", &MPPlayerController::SpeakOnOthers},
                             {"DanceToBoogieNade", &MPPlayerController::DanceToBoogieNade},
                             {"Naani", &MPPlayerController::Naani},
                             {"LeaveRoom_Forced", &MPPlayerController::LeaveRoom_Forced}});
  return table;
}

// Holds the methods reached by name through Invoke, InvokeRepeating and CancelInvoke; a new timed
// method needs an entry here under the same string its callers use.
const engine::MethodTable& MPPlayerController::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPPlayerController>(
      "MPPlayerController", {{"InitGunNow", &MPPlayerController::InitGunNow},
                             {"VerifyJoinTeam", &MPPlayerController::VerifyJoinTeam},
                             {"ForceTeamBalance", &MPPlayerController::ForceTeamBalance},
                             {"FixTeamMateName", &MPPlayerController::FixTeamMateName},
                             {"HideOnMap", &MPPlayerController::HideOnMap},
                             {"SpawnPowerUp", &MPPlayerController::SpawnPowerUp},
                             {"StopDancing", &MPPlayerController::StopDancing},
                             {"EnableHealthRegen", &MPPlayerController::EnableHealthRegen},
                             // Avatar actions:
                             {"Speak", &MPPlayerController::Speak},
                             {"ResetLayerWeight", &MPPlayerController::ResetLayerWeight},
                             {"BeBrave", &MPPlayerController::BeBrave},
                             {"ShowAvatar", &MPPlayerController::ShowAvatar},
                             {"DisableInvincibilty", &MPPlayerController::DisableInvincibilty},
                             {"HideRagdoll", &MPPlayerController::HideRagdoll}});
  return table;
}

}  // namespace game

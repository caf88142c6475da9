// The match avatar in a fight: damage sent and taken, death with its ragdoll and the
// spectator camera, kill confirmation with streaks and badges, the kill feed and team
// points, the ammunition drop and pick-ups, and the respawn with its short invincibility.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/net/room_teams.h"
#include "engine/net/wire_value.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_pick_up.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_power_up.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {

// Counted from the latest accepted hit, since TakeDmgMP restarts the wait each time.
constexpr float kRegenDelay = 5.0f;
constexpr float kShowAvatarDelay = 0.3f;
constexpr float kInvincibleSeconds = 4.0f;
constexpr float kRagdollSeconds = 5.0f;
// Guns 15 and 0 have hit clips of their own, heard by the victim through PlayHitClip and from the
// body through ShowRagdoll.
constexpr int32_t kBonkGun = 15;
constexpr int32_t kSlapGun = 0;
// For these guns DamageAllowed raises the damage limit to at least kMostBlastDamage.
constexpr int32_t kBlastGunIds[] = {2, 13};
const engine::Vector3 kAmmoLift{0.0f, 1.0f, 0.0f};

engine::RoomClient* Client() { return engine::Engine::Current().FindModule<engine::RoomClient>(); }
MPGameManager* Match() { return MPGameManager::Instance(); }
MPUIManager* Ui() { return MPUIManager::Instance(); }

// False without a match manager, before the start and after the end, so callers need no separate
// null check.
bool Playing() {
  const MPGameManager* m = Match();
  return m != nullptr && m->gameStarted && !m->gameEnded;
}

// Null when there is no client, no view of that id, or the view's object is not an avatar. Callers
// can't tell these cases apart and must handle null.
MPPlayerController* AvatarOfView(int32_t viewId) {
  const engine::RoomClient* client = Client();
  engine::NetworkView* v = client != nullptr ? client->GetView(viewId) : nullptr;
  return v != nullptr ? v->gameObject()->GetComponent<MPPlayerController>() : nullptr;
}

/// The owner's nickname as the peer gave it ("Player" and the actor number when empty):
/// the display makes it safe where it shows it.
std::string NickOf(const MPPlayerController& a) {
  const engine::NetworkView* v = a.view();
  const engine::RoomPlayer* owner = v != nullptr ? v->owner() : nullptr;
  const std::string nick = owner != nullptr ? owner->nickName() : std::string();
  return nick.empty() ? "Player " + std::to_string(a.OwnerActor()) : nick;
}

// Packs the values into one table, so related properties such as deaths and streak leave in a
// single call. Without a room client nothing is published.
void SetOwnProperties(std::initializer_list<std::pair<const char*, int32_t>> values) {
  engine::RoomClient* client = Client();
  if (client == nullptr) return;
  engine::WireTable t;
  for (const auto& [key, value] : values) t.Set(key, engine::WireValue::OfInt(value));
  client->localPlayer().SetCustomProperties(t);
}

void PlayHitClip(int32_t gunId) {
  MPAudioManager* audio = MPAudioManager::Instance();
  if (audio == nullptr) return;
  if (gunId == kBonkGun) audio->PlayGlobalAudio(audio->bonk);
  if (gunId == kSlapGun) audio->PlayGlobalAudio(audio->slap);
}

// Calls SetActive only on a real change of state; an empty reference is ignored.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

// --- Sending ---

void MPPlayerController::SendDamageToEnemy(engine::NetworkView& enemy, int32_t damage, const engine::Vector3& hitPos,
                                           int32_t gunId, bool headShot) {
  // All refusals come before the send, so a refused hit leaves no mark on the victim and shows no
  // number or crosshair blink.
  MPPlayerController* victim = enemy.gameObject()->GetComponent<MPPlayerController>();
  engine::NetworkView* own = view();
  // A player's own blast takes the other way, through TakeDamageFromExplosion.
  if (victim == nullptr || own == nullptr || victim == this) return;
  // IsInvincible is set by ShowAvatar, which RespawnOnOthers schedules on the copies other clients
  // hold, so the shooter's client is where it has to be tested.
  if (victim->IsInvincible || !Playing() || !victim->IsAlive) return;
  if (victim->IsMate()) return;  // no friendly fire
  // Fall-off past the range and blasts past their radius reach nothing.
  if (damage < 1) return;
  // Sent on the victim's view, so TakeDmgMP runs on the copies of the victim, while the view id
  // passed along names this avatar as the one who did it.
  MatchProtocol::Send(enemy, "TakeDmgMP", engine::RpcTarget::All, damage, own->viewId(), hitPos, gunId, headShot);
  // ConfirmKill accepts a kill only while this mark is set; it is cleared there and when the
  // victim respawns.
  victim->damagedByMe = true;
  if (MPUIManager* ui = Ui()) {
    ui->ShowDealtDamageInUI(damage, hitPos);
    ui->BlinkCrossHair(headShot ? engine::Color::red() : engine::Color::white());
  }
}

// Names this avatar's own view as the sender. DamageAllowed then finds that the sender owns the
// avatar it names, and Die sees the killer equal to the victim and sends no kill confirmation.
void MPPlayerController::TakeDamageFromExplosion(int32_t damage, int32_t gunId) {
  engine::NetworkView* own = view();
  if (!IsAlive || own == nullptr || damage < 1) return;
  MatchProtocol::Send(*own, "TakeDmgMP", engine::RpcTarget::All, damage, own->viewId(), transform()->position(), gunId,
                      false);
}

void MPPlayerController::SendShootRPC() {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "ShootRPC", engine::RpcTarget::Others);
}

void MPPlayerController::SendShootHitRPC(const engine::Vector3& point, const engine::Vector3& rot, int32_t gunId) {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "ShootHitRPC", engine::RpcTarget::Others, point, rot, gunId);
}

// Sends the value IsAiming has at this moment, so the flag must be changed before the call.
void MPPlayerController::SendAimRPC() {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "AimStateRPC", engine::RpcTarget::Others, IsAiming);
}

void MPPlayerController::SendReloadRPC() {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "ReloadRPC", engine::RpcTarget::Others);
}

// The flag picks which of two messages goes out; both carry just the position. The sender is left
// out, so its own effect has to be shown locally.
void MPPlayerController::ShowExplosionToOthers(const engine::Vector3& pos, bool dance) {
  if (engine::NetworkView* v = view()) {
    MatchProtocol::Send(*v, dance ? "NetworkBoogieExplosion" : "NetworkExplosion", engine::RpcTarget::Others, pos);
  }
}

// Reports the pick-up to the master client, whose OnPickUp removes the object from the room.
void MPPlayerController::CallOnPickUp(int32_t viewId) {
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "OnPickUp", engine::RpcTarget::MasterClient, viewId);
}

// --- Receiving damage ---

bool MPPlayerController::DamageAllowed(int32_t damage, int32_t senderViewId, int32_t gunId, bool headShot,
                                       int32_t senderActor) const {
  (void)headShot;
  // The sender must own the avatar it names (an own blast names the victim itself).
  if (senderViewId <= 0 || senderViewId / engine::RoomClient::kViewsPerActor != senderActor) return false;
  if (!Playing()) return false;
  const MPGameManager* match = Match();
  const MPShooter* guns = match != nullptr ? match->shooter.get() : nullptr;
  const MPWeapon* gun = guns != nullptr ? guns->Gun(gunId) : nullptr;
  // An id with no gun has no damage to measure against, so the hit is refused.
  if (gun == nullptr) return false;
  // The limit scales with the gun: one with gunDamage 30 allows 30 times kMostPerGunDamage. The
  // product is taken in 64 bits so it can't wrap, and a negative gunDamage counts as 0.
  int64_t most = static_cast<int64_t>(kMostPerGunDamage) * std::max(0, gun->gunDamage);
  if (std::find(std::begin(kBlastGunIds), std::end(kBlastGunIds), gunId) != std::end(kBlastGunIds)) {
    // This can raise the limit but not lower it, so a blast gun with a higher limit of its own
    // keeps that one.
    most = std::max<int64_t>(most, kMostBlastDamage);
  }
  // Damage is subtracted from health, so a negative amount would heal. Zero passes.
  if (damage < 0 || damage > most) return false;
  // A dead sender cannot hurt anyone until it respawns.
  const MPPlayerController* sender = AvatarOfView(senderViewId);
  // A sender whose avatar isn't found here is not treated as dead; TakeDmgMP still takes the
  // damage and logs the absence.
  return sender == nullptr || sender->IsAlive;
}

// Runs on each copy of the victim that receives it. After the shared checks the paths part: other
// clients' copies show blood and the hit animation, while the owner's copy alone subtracts health
// and decides on death.
void MPPlayerController::TakeDmgMP(int32_t damage, int32_t senderViewId, const engine::Vector3& hitPos, int32_t gunId,
                                   bool headShot, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("TakeDmgMP", info)) return;
  if (!IsAlive || (Match() != nullptr && Match()->gameEnded)) return;
  if (!DamageAllowed(damage, senderViewId, gunId, headShot, info.senderActor)) {
    engine::Log::Warning("Ignored damage " + std::to_string(damage) + " with gun " + std::to_string(gunId) +
                         " from actor " + std::to_string(info.senderActor));
    return;
  }
  // Health is not subtracted on this path, because the owner's copy holds the count that decides
  // death.
  if (!IsMine()) {
    if (MPFxManager* fx = MPFxManager::Instance()) fx->PlayBlood(hitPos);
    if (avatarAnim) avatarAnim->SetTrigger("Hit");
    if (health < 0.0f) HideOnMap();
    return;
  }
  regenHealth = false;
  health -= static_cast<float>(damage);
  // Cancelling first keeps a single pending call: hits at 0 and 3 seconds bring regeneration back
  // at 8 seconds, not at 5.
  CancelInvoke("EnableHealthRegen");
  Invoke("EnableHealthRegen", kRegenDelay);
  if (MPUIManager* ui = Ui()) ui->UpdateHealthBar(health, static_cast<float>(damage));
  MPPlayerController* sender = AvatarOfView(senderViewId);
  if (sender == nullptr) {
    engine::Log::Warning("Recieved Damage but SENDER is NULL");
  } else {
    // The player's own blast has no enemy direction to show.
    if (sender != this) sender->ShowAvatarDirection();
    // Die needs a killer to point the camera at and to name, so it is called only when the
    // sender's avatar was found.
    if (health <= kDeathHealth) Die(sender, info.senderActor, gunId, headShot);
  }
  PlayHitClip(gunId);
}

// Runs on the victim's client, called from TakeDmgMP. It tells the killer, publishes the score,
// starts the feed and the drop on the other clients, then hands the view to the death camera. The
// killer must not be null, but may be this avatar after an own blast.
void MPPlayerController::Die(MPPlayerController* killer, int32_t senderActor, int32_t gunId, bool headShot) {
  // Set first, so that further damage messages are dropped at the top of TakeDmgMP and one death
  // is not counted twice.
  IsAlive = false;
  engine::NetworkView* own = view();
  engine::RoomClient* client = Client();
  // A death by one's own blast sends no confirmation and leaves myKillerId as it was.
  if (killer != this && killer->view() != nullptr && client != nullptr && client->currentRoom() != nullptr) {
    for (const engine::RoomPlayer* p : client->currentRoom()->players()) {
      // The call is made on the killer's view but addressed to the one player who owns it. If that
      // player has left the room, no entry matches and nothing is sent.
      if (p->actorNumber() == senderActor) MatchProtocol::SendTo(*killer->view(), "ConfirmKill", *p, headShot);
    }
    // Kept for ConfirmKill, where the first kill of a new streak earns badge 2 if it is this
    // player.
    myKillerId = senderActor;
  }
  killStreak = 0;
  l_ds += 1;
  SetOwnProperties({{MatchProtocol::kDeathsKey, l_ds}, {MatchProtocol::kKillStreakKey, 0}});
  if (own != nullptr && killer->view() != nullptr) {
    // Must go out before SpawnAmmo: the feed sets deathShown on the master's copy, and SpawnAmmo
    // refuses a drop until that flag is set. It also reaches this client, which shows its own
    // ragdoll that way.
    MatchProtocol::Send(*own, "ShowKillFeed", engine::RpcTarget::All, killer->view()->viewId(), NickOf(*this), gunId,
                        headShot);
    MatchProtocol::Send(*own, "SpawnAmmo", engine::RpcTarget::MasterClient, transform()->position());
  }
  MPUIManager* ui = Ui();
  if (ui != nullptr) ui->UpdateHealthBar(health, 0.0f);
  if (MPGameManager* match = Match()) {
    // Follows the killer's model, or the avatar's root when there is no model.
    match->deathCamTarget = engine::Ref<engine::Transform>(killer->avatar ? killer->avatar.get() : killer->transform());
    match->deathcamAvatarNeck = killer->AvatarNeck;
    if (engine::Transform* cam = match->deathCam.get()) {
      const engine::Transform* from = fpsCam ? fpsCam->transform() : transform();
      // The death camera starts where the first-person camera was, so the view doesn't jump, and
      // it is switched on before that camera goes off further down.
      cam->SetPositionAndRotation(from->position(), from->rotation());
      cam->gameObject()->SetActive(true);
    }
  }
  if (killer->nameTagBG) killer->nameTagBG->SetEnabled(true);
  if (ui != nullptr) {
    if (ui->spectatingTxt) ui->spectatingTxt->SetText("Spectating: " + MatchProtocol::SafePeerText(NickOf(*killer)));
    ui->ShowRespawnMenu();
    ui->ShowDeadUI(NickOf(*killer), gunId);
  }
  if (fpsCam) fpsCam->gameObject()->SetActive(false);
  if (IsInvoking("StopDancing")) {
    // A dance still running would end after death, so its pending end is cancelled and carried out
    // now, once.
    CancelInvoke("StopDancing");
    StopDancing();
  }
  engine::Log::Info("Killed by " + NickOf(*killer));
}

void MPPlayerController::EnableHealthRegen() { regenHealth = true; }

void MPPlayerController::ShowAvatarDirection() {
  if (MPUIManager* ui = Ui()) ui->ShowEnemyDirection(transform());
}

// --- The killer's side ---

void MPPlayerController::ConfirmKill(bool headShot, const engine::RpcInfo& info) {
  // The message arrives on the killer's avatar, and its sender is the victim. Copies on other
  // clients must not count the kill.
  if (!MatchProtocol::Admit("ConfirmKill", info) || !IsMine()) return;
  MPGameManager* match = Match();
  // Only from a player this client hurt since its last respawn, once for each death.
  MPPlayerController* victim = nullptr;
  if (match != nullptr) {
    for (const engine::Ref<MPPlayerController>& a : match->avatars) {
      if (a && !a->IsMine() && a->OwnerActor() == info.senderActor) victim = a.get();
    }
  }
  if (victim == nullptr) {
    engine::Log::Warning("Recieved Kill Confirmation but SENDER is NULL");
    return;
  }
  if (!victim->damagedByMe) {
    engine::Log::Warning("Ignored kill confirmation from actor " + std::to_string(info.senderActor));
    return;
  }
  // Uses up the mark, so a second confirmation of the same death is ignored. The next kill on this
  // player needs new damage from SendDamageToEnemy first.
  victim->damagedByMe = false;
  // l_ks is the running total that gets published; killStreak starts again from 0 at each death.
  l_ks += 1;
  killStreak += 1;
  SetOwnProperties({{MatchProtocol::kKillsKey, l_ks}});
  MPAudioManager* audio = MPAudioManager::Instance();
  if (audio != nullptr) {
    audio->PlayGlobalAudio(audio->badgeSound);
    audio->PlayGlobalAudio(audio->dun);
  }
  MPUIManager* ui = Ui();
  if (ui != nullptr) ui->ShowKillUI(NickOf(*victim));
  std::vector<int32_t> badges;
  // The first kill of the match earns badge 0. The message is buffered, so players who join later
  // also learn that it has been claimed.
  if (match != nullptr && match->noKillsYet) {
    badges.push_back(0);
    match->noKillsYet = false;
    if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "FirstBloodClaimed", engine::RpcTarget::OthersBuffered);
  }
  // A streak of 1 means the first kill since the last death, and myKillerId names who caused that
  // death.
  if (killStreak == 1 && info.senderActor == myKillerId) badges.push_back(2);
  // The streak picks one badge, and a head shot and a streak above 2 add their own. A third kill
  // by head shot gives 4, 1 and 7, in that order.
  if (killStreak == 2) badges.push_back(3);
  if (killStreak == 3) badges.push_back(4);
  if (killStreak == 4 || killStreak == 5) badges.push_back(5);
  if (killStreak == 6) badges.push_back(6);
  // Above 6 a random draw chooses between badges 5 and 6.
  if (killStreak > 6) badges.push_back(engine::Random::Range(0, 2) == 0 ? 5 : 6);
  if (headShot) badges.push_back(1);
  if (killStreak > 2) {
    badges.push_back(7);
    // The streak is published from the third kill on; Die publishes 0 again.
    SetOwnProperties({{MatchProtocol::kKillStreakKey, killStreak}});
  }
  if (ui != nullptr) {
    ui->currentStreak = killStreak;
    // Added behind the badges already in the list, then shown by one call for the whole group.
    for (int32_t b : badges) ui->badgesToShow.push_back(b);
    if (!badges.empty()) ui->ShowKillBadge();
  }
  if (audio != nullptr) audio->PlayGlobalAudio(audio->targetDestroyed);
}

// Closes the first-kill badge on this client, so a later ConfirmKill here doesn't award it again.
void MPPlayerController::FirstBloodClaimed(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("FirstBloodClaimed", info)) return;
  if (MPGameManager* match = Match()) match->noKillsYet = false;
}

// --- The feed, on every copy of the victim ---

void MPPlayerController::ShowKillFeed(int32_t killerId, const std::string& target, int32_t gunId, bool headshot,
                                      const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ShowKillFeed", info)) return;
  // Once per death: a repeat before this avatar respawns is dropped.
  if (deathShown) return;
  MPPlayerController* killer = AvatarOfView(killerId);
  if (killer == nullptr) {
    engine::Log::Warning("Recieved Kill Feed but killer is NULL");
    return;
  }
  // Set once the killer is known. The master needs this flag before it allows the ammunition drop;
  // Respawn and RespawnOnOthers clear it for the next death.
  deathShown = true;
  IsAlive = false;
  ShowRagdoll(gunId);
  MPGameManager* match = Match();
  // Team 0 is ruled out, so two players without a team don't count as mates.
  const bool killerIsMate = match != nullptr && match->gameMode == 2 && killer->myteamId == match->localTeam_Id &&
                            match->localTeam_Id != 0;
  MPUIManager* ui = Ui();
  const bool selfKill = killer->OwnerActor() == OwnerActor();
  if (match != nullptr && match->gameMode == 2 && !selfKill) {
    // For the local player's avatar the team comes from the match manager, for the others from the
    // avatar itself.
    const uint8_t killerTeam = killer->IsMine() ? match->localTeam_Id : killer->myteamId;
    const uint8_t victimTeam = IsMine() ? match->localTeam_Id : myteamId;
    // Only a kill across teams scores: killer in team 1 and victim in team 2 adds 1 to
    // score_team_1. Each client counts for itself as the feed arrives.
    if ((killerTeam == 1 || killerTeam == 2) && killerTeam != victimTeam) {
      (killerTeam == 1 ? match->score_team_1 : match->score_team_2) += 1;
      if (ui != nullptr) ui->UpdateTDMScore();
      const engine::RoomClient* client = Client();
      // All clients have counted, but only the master publishes the score, so it isn't written
      // once per player.
      if (client != nullptr && client->isMasterClient()) {
        if (PhotonManager* network = PhotonManager::Instance()) network->SetTDMScores();
      }
      match->CheckTDMWinner();
    }
  }
  if (ui != nullptr) ui->ShowKillFeed(NickOf(*killer), target, gunId, killerIsMate, headshot);
  if (!IsMine()) MarkerAsDead(true);
}

// Swaps the model for the ragdoll: place it, play the sounds, copy the pose and stop old motion.
// Without a ragdoll the model is still hidden.
void MPPlayerController::ShowRagdoll(int32_t gunId) {
  if (avatar) avatar->gameObject()->SetActive(false);
  engine::GameObject* rag = myRagdoll.get();
  if (rag == nullptr) return;
  rag->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  rag->SetActive(true);
  if (rag->transform()->childCount() > 0) {
    auto* source = rag->transform()->GetChild(0)->gameObject()->GetComponent<engine::AudioSource>();
    MPAudioManager* audio = MPAudioManager::Instance();
    if (source != nullptr && audio != nullptr) {
      if (engine::AudioClipPtr scream = audio->GetRandomScream()) source->PlayOneShot(scream);
      if (gunId == kBonkGun && audio->bonk) source->PlayOneShot(audio->bonk);
      if (gunId == kSlapGun && audio->slap) source->PlayOneShot(audio->slap);
    }
  }
  // The two lists pair up by index, model bone to ragdoll bone, and the shorter one sets the end.
  // Copying the local pose lets the body fall from the posture it died in.
  for (size_t i = 0; i < bodies.size() && i < ragBodies.size(); ++i) {
    if (bodies[i] && ragBodies[i]) {
      ragBodies[i]->SetLocalPosition(bodies[i]->localPosition());
      ragBodies[i]->SetLocalRotation(bodies[i]->localRotation());
    }
  }
  // The ragdoll is reused, so speed left over from an earlier fall would otherwise throw the body
  // about.
  for (const engine::Ref<engine::Rigidbody>& rb : ragRBs) {
    if (rb) {
      rb->SetVelocity(engine::Vector3::zero());
      rb->SetAngularVelocity(engine::Vector3::zero());
    }
  }
  // The power-up look goes with the body.
  if (avik) avik->NoNani();
  // Other players' bodies go after five seconds or at their respawn, whichever is first. The own
  // body stays until Respawn hides it.
  if (!IsMine()) Invoke("HideRagdoll", kRagdollSeconds);
}

// For a dead player the dot image goes off and the marker's first child comes on; otherwise the
// whole marker is switched off.
void MPPlayerController::MarkerAsDead(bool dead) {
  engine::Transform* marker = enemyMarker.get();
  if (marker == nullptr) return;
  if (auto* dot = marker->gameObject()->GetComponent<engine::Image>()) dot->SetEnabled(!dead);
  if (marker->childCount() > 0) marker->GetChild(0)->gameObject()->SetActive(dead);
  if (dead) {
    const engine::Vector3 p = transform()->position();
    // World x, less mapOffset, and world z become the marker's x and y, times 1.285. With
    // mapOffset 10, a death at x 110 and z 20 lands at 128.5 and 25.7.
    marker->SetLocalPosition(engine::Vector3(p.x - static_cast<float>(mapOffset), p.z, 0.0f) * 1.285f);
  }
  marker->gameObject()->SetActive(dead);
}

void MPPlayerController::HideRagdoll() {
  if (myRagdoll) myRagdoll->SetActive(false);
  MarkerAsDead(false);
}

// --- Drops and pick-ups ---

void MPPlayerController::SpawnAmmo(const engine::Vector3&, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("SpawnAmmo", info)) return;
  engine::RoomClient* client = Client();
  // The message is aimed at the master client, but the role is checked again on arrival, so that
  // no other client creates a drop.
  if (client == nullptr || !client->isMasterClient()) return;
  // One drop for each death of this avatar.
  if (!deathShown || ammoDropped) {
    engine::Log::Warning("Ignored ammunition drop from actor " + std::to_string(info.senderActor));
    return;
  }
  ammoDropped = true;
  // The position in the message is not used: the drop appears one unit above where this client has
  // the avatar.
  client->InstantiateRoomObject(MatchProtocol::kAmmoPickUp, transform()->position() + kAmmoLift,
                                engine::Quaternion::identity());
}

void MPPlayerController::OnPickUp(int32_t viewId, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("OnPickUp", info)) return;
  engine::RoomClient* client = Client();
  if (client == nullptr || !client->isMasterClient()) return;
  engine::NetworkView* v = client->GetView(viewId);
  // An id without a view, such as that of an object already gone, ends here without effect.
  if (v == nullptr) return;
  // Only pick-ups and the power-up: never the room's car or anything else.
  engine::GameObject* o = v->gameObject();
  if (o->GetComponent<MPPickUp>() == nullptr && o->GetComponent<MPPowerUp>() == nullptr) {
    engine::Log::Warning("Ignored pick-up report on " + o->name + " from actor " + std::to_string(info.senderActor));
    return;
  }
  client->Destroy(o);
}

void MPPlayerController::CollectAmmo() {
  MPShooter* shooter = myShooter.get();
  if (shooter == nullptr) return;
  MPWeapon* gun = shooter->CurrentGun.get();
  // With a grenade in hand the ammunition goes to the primary weapon instead.
  if (gun != nullptr && gun->type == WeaponType::Grenade) gun = shooter->Gun(myPrimaryWeapon);
  if (gun == nullptr) return;
  const PhotonManager* network = PhotonManager::Instance();
  const int64_t multiplier = network != nullptr ? network->GetMapAmmoMultiplier() : 2;
  // A launcher gains one round, other guns whole magazines: 30 rounds with a multiplier of 2 give
  // 60. Without a network manager the multiplier is 2.
  const int64_t gain = gun->type == WeaponType::launcher ? 1 : static_cast<int64_t>(gun->magSize) * multiplier;
  // The sum is made in 64 bits and clamped before it is narrowed, so the count can neither wrap
  // nor go negative.
  gun->ammo = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(gun->ammo) + gain, 0, INT32_MAX));
  gun->LoadMagazine();
  gun->UpdateBulletCounter();
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->pickUp);
}

// --- Respawn ---

void MPPlayerController::Respawn() {
  MPGameManager* match = Match();
  transform()->SetParent(nullptr);
  IsAlive = true;
  deathShown = false;
  ammoDropped = false;
  // The owner alone announces the respawn; RespawnOnOthers then clears the same death flags on the
  // other copies.
  if (engine::NetworkView* v = view(); v != nullptr && IsMine()) MatchProtocol::Send(*v, "RespawnOnOthers", engine::RpcTarget::Others);
  if (match != nullptr) {
    if (engine::Transform* point = match->GetSpawnPoint()) {
      // Before play the avatar rides with the waiting room.
      const bool waiting = !match->gameStarted && match->airShipInterior;
      transform()->SetParent(waiting ? match->airShipInterior->transform()->parent() : nullptr);
      // The pose is set after the parent, so it is the final word on where the avatar stands.
      // Without a spawn point the avatar stays where it is.
      transform()->SetPositionAndRotation(point->position(), point->rotation());
      // Look gets the spawn point's yaw and a level pitch, so that the view agrees with the new
      // rotation.
      if (look) look->SetPitchYaw(0.0f, point->eulerAngles().y);
    }
    // Undoes what Die set up: the death camera lets go of the killer and switches off, and the
    // first-person camera returns.
    match->deathCamTarget = engine::Ref<engine::Transform>();
    if (match->deathCam) match->deathCam->gameObject()->SetActive(false);
  }
  if (fpsCam) fpsCam->gameObject()->SetActive(true);
  MPUIManager* ui = Ui();
  if (ui != nullptr) ui->HideRespawnMenu();
  health = 100.0f;
  regenHealth = true;
  if (ui != nullptr) ui->UpdateHealthBar(health, 0.0f);
  if (MPShooter* shooter = myShooter.get()) {
    // Gun returns null for an id outside the table, so an empty slot is skipped.
    for (int32_t id : {0, myPrimaryWeapon, mySecondaryWeapon, myGrenade}) {
      if (MPWeapon* gun = shooter->Gun(id)) gun->ResetAmmo();
    }
    // A reload cut short by death would leave this flag set, and MPShooter refuses to cycle or
    // reload while it is.
    if (MPWeapon* gun = shooter->CurrentGun.get()) gun->IsReloading = false;
  }
  SwitchWeapon(1);
  if (ui != nullptr) {
    ui->selectedSlot = 1;
    ui->UpdateSitProneButtons(false, false);
  }
  if (IsCrouching || IsProne) StandUp();
  IsCrouching = IsProne = false;
  currentSpeed = walkSpeed;
  if (controller) {
    controller->SetWalkSpeed(walkSpeed);
    controller->SetHeadBob(0.15f);
  }
  engine::Log::Info("Start match recieved aND RESPAWNED");
  // Aim toggles, so calling it while aiming ends the aim.
  if (IsAiming) Aim();
  if (match != nullptr && match->gameStarted && ui != nullptr) Show(ui->switchBtn, false);
  if (myRagdoll) myRagdoll->SetActive(false);
}

void MPPlayerController::RespawnOnOthers(const engine::RpcInfo& info) {
  // The owner's own copy is left out, because Respawn has already reset it.
  if (!MatchProtocol::Admit("RespawnOnOthers", info) || IsMine()) return;
  IsAlive = true;
  deathShown = false;
  ammoDropped = false;
  // Damage from the previous life must not let a kill be credited in the next one.
  damagedByMe = false;
  // Without this, a death at 0 seconds, a respawn at 2 and a new death at 4 would have the old
  // timer hide the second body at 5, after one second.
  CancelInvoke("HideRagdoll");
  HideRagdoll();
  Invoke("ShowAvatar", kShowAvatarDelay);
}

void MPPlayerController::ShowAvatar() {
  health = 100.0f;
  if (avatar) avatar->gameObject()->SetActive(true);
  // Invincible for a while: shown with a cyan outline until it ends.
  if (avik) avik->EnableOutline(engine::Color::cyan());
  IsInvincible = true;
  // The four seconds start afresh each time the model is shown, which is 0.3 seconds after the
  // respawn message arrives.
  CancelInvoke("DisableInvincibilty");
  Invoke("DisableInvincibilty", kInvincibleSeconds);
}

void MPPlayerController::DisableInvincibilty() {
  IsInvincible = false;
  if (avik) avik->DisableOutline();
}

}  // namespace game

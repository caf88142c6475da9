// The match avatar's actions as the others see them (shots with their flash, tracer and
// sound, hits on scenery, reloads, explosions), the emotes (dances, the catchphrase), the
// power-up look and its spawn, the reactions to the match's trigger volumes, and the
// character actions the match's vehicle code shares with the city.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "game/city/ai_manager.h"
#include "game/city/jump_scare.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/avatar_weapon_fx.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_power_up.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/player/ragdoll_fall.h"
#include "game/save/inventory.h"
#include "game/ui/touch_controls.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/mobile_input_get.h"

namespace game {

namespace {

// Plays a match avatar's visible actions, with the work split between its owner and the copies of
// it on other clients. The owner acts locally and sends a named call through MatchProtocol. A
// receiver passes the call through Admit and then drops it if the avatar is its own, except for
// the dance grenade's call, which only the owner obeys. Shots follow shownGunId_, dances end by
// named timers, and blasts remembered in boogieBlasts_ decide whether a later dance call is
// obeyed. Trigger volumes feed the same machinery, and most of their branches act for the owner
// alone.
constexpr float kScaredSeconds = 3.0f;
constexpr float kStandUpDelay = 2.0f;
constexpr float kTracerSeconds = 0.06f;
// Damage that adds one full unit to a bullet decal's scale in ShootHitRPC.
constexpr float kDecalDamageScale = 50.0f;
// Distance ahead of the eye at which Grab holds an object when the camera has no GrabAnchor child.
constexpr float kGrabReach = 1.5f;
// Gun models on the body (scene data: the order of the "Guns" children).
constexpr int32_t kSlapModel = 0;
// Thrown by hand: ShowShot gives it a toss with no flash or map mark, and ShootHitRPC draws no
// tracer for it.
constexpr int32_t kGrenadeModel = 2;
constexpr int32_t kLauncherGrenadeModel = 14;
constexpr int32_t kBonkModel = 15;
// Highest model index that ShowShot reacts to; a higher one is ignored even if avatarGuns has an
// entry for it.
constexpr int32_t kLastGunModel = 17;
constexpr const char* kSavedMessage = "Game Saved!";
constexpr const char* kNotSavedMessage = "Nothing to save here";
constexpr const char* kArrivedMessage = "You have arrived!";

// These four may return null, so callers test the result at each use and go without the effect.
MPGameManager* Match() { return MPGameManager::Instance(); }
MPUIManager* Ui() { return MPUIManager::Instance(); }
MPAudioManager* Audio() { return MPAudioManager::Instance(); }
MPFxManager* Fx() { return MPFxManager::Instance(); }

// Rejects NaN and infinity in vectors that arrive by network call, before they reach a transform
// or a distance test.
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Accepts an empty reference, and leaves an object alone when its own flag already has the wanted
// value.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}


/// The crosshairs' group (the dot's parent) on the match display.
void ShowCrosshairs(bool show) {
  // Switches the parent, so the dot's own active flag is untouched. A missing display, dot or
  // parent makes this a no-op.
  MPUIManager* ui = Ui();
  engine::GameObject* dot = ui != nullptr ? ui->ch_dot.get() : nullptr;
  engine::Transform* group = dot != nullptr ? dot->transform()->parent() : nullptr;
  if (group != nullptr) group->gameObject()->SetActive(show);
}

}  // namespace

// --- Senders ---

void MPPlayerController::Speak() {
  // The voice is sampled before the local quote starts; sampled afterwards, the new quote could
  // count as already speaking and the others would never be told. While a quote is still playing,
  // the call is withheld but the local message goes out all the same.
  const engine::AudioSource* voice = avik ? avik->voice.get() : nullptr;
  const bool speaking = voice != nullptr && voice->isPlaying();
  if (!speaking) {
    if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "SpeakOnOthers", engine::RpcTarget::Others);
  }
  // By name: every voice on the body (the looks, a mouth) says it.
  if (avik) avik->gameObject()->SendMessage("PlayQuote", {}, false);
}

// Swaps the owner's first-person view for the dance view: body, dance camera and emoji on; arms,
// first-person camera and crosshairs off. StopDancing undoes the swap, so anything newly hidden
// here needs its counterpart there.
void MPPlayerController::Dance(int32_t danceId) {
  if (avatar) {
    // The body shown to the owner stands inside the owner's own controller, which would
    // push itself off it and slide away: only the others' copies need it solid. (The
    // loose guns, bodies of their own, keep theirs for when they fly off.)
    for (engine::Collider* part : avatar->gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
      if (part->attachedRigidbody() == nullptr) part->SetEnabled(false);
    }
    avatar->gameObject()->SetActive(true);
  }
  if (armRig) armRig->gameObject()->SetActive(false);
  if (engine::Animator* a = avatarAnim.get()) {
    a->SetTrigger("Dance");
    a->SetInteger("DanceId", danceId);
    // At weight 0 layer 1 adds nothing to the pose, so it cannot blend over the dance.
    a->SetLayerWeight(1, 0.0f);
  }
  if (fpsCam) {
    // Only the camera and listener components go off; the camera's object stays active.
    // StopDancing has to re-enable both.
    fpsCam->SetEnabled(false);
    if (auto* listener = fpsCam->gameObject()->GetComponent<engine::AudioListener>()) listener->SetEnabled(false);
  }
  Show(danceCam, true);
  Show(emoji, true);
  // Set on each dance, so an emoji left at another size by an earlier one starts from nothing
  // again.
  if (emoji) emoji->transform()->SetLocalScale(engine::Vector3::zero());
  if (engine::NetworkView* v = view()) MatchProtocol::Send(*v, "DanceOnOthers", engine::RpcTarget::Others, danceId);
  ShowFirstPersonDisplay(false);
  // A second dance ends at the first one's deadline: that one's stop is the one kept.
  if (!IsInvoking("StopDancing")) {
    Invoke("StopDancing", kDanceSeconds);
    danceEndsAt = engine::Time::time() + kDanceSeconds;
  }
  PlayDanceClip();
}

void MPPlayerController::SpawnPowerUp() {
  engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
  const MPGameManager* match = Match();
  // Only the master client goes on, so the room gets one power-up rather than one from each client
  // that runs this.
  if (client == nullptr || !client->isMasterClient() || match == nullptr) return;
  // Map 2 has its own spot; every other map id uses the second one.
  const engine::Vector3 at = match->selectedMapId == 2 ? engine::Vector3(374.0f, 12.0f, 592.0f)
                                                       : engine::Vector3(1004.0f, 6.0f, -1.6f);
  client->InstantiateRoomObject(MatchProtocol::kPowerUp, at, engine::Quaternion::identity());
}

// --- Dances ---

void MPPlayerController::StopDancing() {
  // Reached from the timer or from StopDancingEarly. Cancelling first keeps an early stop from
  // being followed by a second run at the old deadline, which could cut short a dance begun in
  // between.
  CancelInvoke("StopDancing");
  // A negative time marks that no dance is running.
  danceEndsAt = -1.0f;
  // Only the owner's body is hidden again, since the owner returns to first person; on other
  // clients the body is what players see.
  if (IsMine() && avatar) avatar->gameObject()->SetActive(false);
  if (armRig) armRig->gameObject()->SetActive(true);
  if (fpsCam && IsMine()) {
    fpsCam->SetEnabled(true);
    if (auto* listener = fpsCam->gameObject()->GetComponent<engine::AudioListener>()) listener->SetEnabled(true);
  }
  Show(danceCam, false);
  Show(emoji, false);
  if (IsMine()) ShowFirstPersonDisplay(true);
}

void MPPlayerController::StopDancingEarly() {
  // Without a pending stop there is no dance to end, so this can be called at any time without
  // disturbing the cameras or the body.
  if (!IsInvoking("StopDancing")) return;
  StopDancing();
}

void MPPlayerController::DanceOnOthers(int32_t danceId, const engine::RpcInfo& info) {
  // The owner already set all this up in Dance; only the copies on other clients continue.
  if (!MatchProtocol::Admit("DanceOnOthers", info) || IsMine()) return;
  if (engine::Animator* a = avatarAnim.get()) {
    a->SetLayerWeight(1, 0.0f);
    a->SetTrigger("Dance");
    a->SetInteger("DanceId", danceId);
  }
  // Unlike the owner's timer, this one restarts with each call: calls at 10 s and 12 s restore the
  // layer at 12 + kDanceSeconds.
  CancelInvoke("ResetLayerWeight");
  Invoke("ResetLayerWeight", kDanceSeconds);
  Show(emoji, true);
  if (emoji) emoji->transform()->SetLocalScale(engine::Vector3::zero());
  PlayDanceClip();
  if (bodyCapsule) {
    // Stance 0 is the upright shape, so a crouching or prone avatar gets a standing capsule while
    // it dances. ResetLayerWeight puts the lower one back.
    const CapsuleShape shape = StanceCapsule(0);
    bodyCapsule->SetDirection(shape.axis);
    bodyCapsule->SetCenter(shape.center);
    bodyCapsule->SetHeight(shape.height);
  }
}

void MPPlayerController::ResetLayerWeight() {
  if (engine::Animator* a = avatarAnim.get()) a->SetLayerWeight(1, 1.0f);
  Show(emoji, false);
  // Read when the dance ends, so a stance changed during it counts. Prone wins if both flags are
  // set.
  const int stance = IsProne ? 2 : (IsCrouching ? 1 : 0);
  // Stance 0 needs no work, because DanceOnOthers already left the capsule in that shape.
  if (bodyCapsule && stance != 0) {
    const CapsuleShape shape = StanceCapsule(stance);
    bodyCapsule->SetDirection(shape.axis);
    bodyCapsule->SetCenter(shape.center);
    bodyCapsule->SetHeight(shape.height);
  }
}

void MPPlayerController::PlayDanceClip() {
  MPAudioManager* audio = Audio();
  if (audio == nullptr || !audio->danceClip) return;
  engine::AudioSource* voice = avik ? avik->voice.get() : nullptr;
  // The avatar's own voice is preferred; without one the clip plays at the spot where the avatar
  // stands now.
  if (voice != nullptr) {
    voice->PlayOneShot(audio->danceClip);
  } else {
    engine::AudioSource::PlayClipAtPoint(audio->danceClip, transform()->position());
  }
}

void MPPlayerController::ShowFirstPersonDisplay(bool show) {
  MPUIManager* ui = Ui();
  if (ui == nullptr) return;
  // The display's on-foot layer: its crosshairs and the fire button's panel.
  ShowCrosshairs(show);
  if (ui->fireButton) ui->fireButton->gameObject()->SetActive(show);
}

// Looks for a remembered blast by the same actor that is recent enough and close enough. All three
// tests must hold for one and the same blast, so an old near one and a fresh far one do not add up
// to a yes.
bool MPPlayerController::DanceCallAllowed(int32_t actor) const {
  const MPGameManager* match = Match();
  // Without a match the reach is 0, leaving only kDanceMargin as the allowed distance.
  const float reach = match != nullptr ? static_cast<float>(match->grenadeRadius) * MPGameManager::kDanceReach : 0.0f;
  // Both times come from this client's clock, so the window needs no agreement with the sender's.
  // The distance is taken from where the avatar stands now, not where it stood at the blast.
  const float now = engine::Time::time();
  const engine::Vector3 me = transform()->position();
  return std::any_of(boogieBlasts_.begin(), boogieBlasts_.end(), [&](const BoogieBlast& b) {
    return b.actor == actor && now - b.at <= kDanceCallWindow &&
           engine::Vector3::Distance(b.pos, me) <= reach + kDanceMargin;
  });
}

void MPPlayerController::DanceToBoogieNade(const engine::RpcInfo& info) {
  // The ownership test is the reverse of the other receivers': the dancer's own client starts the
  // dance, and Dance then tells the rest.
  if (!MatchProtocol::Admit("DanceToBoogieNade", info) || !IsMine()) return;
  // Only a dance grenade its thrower really set off near this avatar makes it dance.
  if (!DanceCallAllowed(info.senderActor)) {
    engine::Log::Warning("Ignored a dance call from actor " + std::to_string(info.senderActor) +
                         " with no dance grenade of its own nearby");
    return;
  }
  // An active dance camera means a dance is under way; returning here avoids restarting it and
  // sending DanceOnOthers again.
  if (danceCam && danceCam->activeSelf()) return;
  Dance(2);
}

// --- Speech and the power-up look ---

void MPPlayerController::SpeakOnOthers(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("SpeakOnOthers", info) || IsMine()) return;
  // By name: every voice on the body (the looks, a mouth) says it.
  if (avik) avik->gameObject()->SendMessage("PlayQuote", {}, false);
}

void MPPlayerController::Naani(const engine::RpcInfo& info) {
  // Sent by the owner from OnTriggerEnter when it takes the power-up. The owner has already hidden
  // the pickup there, so this covers the other clients.
  if (!MatchProtocol::Admit("Naani", info) || IsMine()) return;
  if (avik) avik->Nani();
  MPGameManager* match = Match();
  // The pickup is found through the match's reference, since no collider is at hand on this path.
  if (match != nullptr && match->powUp) match->powUp->gameObject()->SetActive(false);
}

// --- Others' shots and blasts ---

void MPPlayerController::ShootRPC(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ShootRPC", info) || IsMine()) return;
  ShowShot();
}

// Shared by ShootRPC and ShootHitRPC. The effect is chosen from the model shown on the body, not
// from an id in the call, so pose and flash agree with what the viewer sees.
void MPPlayerController::ShowShot() {
  const int32_t model = shownGunId_;
  // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
  if (model < 0 || static_cast<size_t>(model) >= avatarGuns.size() || model > kLastGunModel) return;
  engine::Animator* a = avatarAnim.get();
  const engine::Transform* gun = avatarGuns[static_cast<size_t>(model)].get();
  MPAudioManager* audio = Audio();
  // The shown gun's own flash and shot sound.
  AvatarWeaponFx* gunFx = gun != nullptr ? gun->gameObject()->GetComponent<AvatarWeaponFx>() : nullptr;
  // Does nothing when the shown model carries no AvatarWeaponFx. The flag asks for the shot sound
  // too: off for a slap, on for ordinary guns.
  auto flash = [gunFx](bool sound) {
    if (gunFx != nullptr) gunFx->ShowEffects(sound);
  };
  if (model == kSlapModel) {
    if (a != nullptr) a->SetTrigger("Slap");
    flash(false);
  } else if (model == kGrenadeModel) {
    if (a != nullptr) a->SetTrigger("TossG");
  } else if (model == kLauncherGrenadeModel) {
    if (a != nullptr) a->SetTrigger("TossG");
    engine::Log::Info("nade rpc");
    ShowOnMap();
  } else if (model == kBonkModel) {
    if (a != nullptr) a->SetTrigger("Slap");
    if (avik && audio != nullptr && audio->woosh) avik->PlayAudio(audio->woosh);
  } else {
    if (a != nullptr) a->SetTrigger("ShootR");
    flash(true);
    ShowOnMap();
  }
  // Reached from every branch above, so throws and slaps count as shooting for the body as well.
  if (avik) avik->SetShootingTrue();
}

void MPPlayerController::ShootHitRPC(const engine::Vector3& point, const engine::Vector3& rot, int32_t gunId,
                                     const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ShootHitRPC", info) || IsMine()) return;
  // One bad component drops the whole call before any effect, so neither tracer nor decal is
  // placed at a position that is not a number.
  if (!Finite(point) || !Finite(rot)) return;
  const int32_t model = shownGunId_;
  // Slaps and hand-thrown grenades skip the shot and tracer, but the decal, hit effect and map
  // mark below still follow.
  if (model >= 0 && static_cast<size_t>(model) < avatarGuns.size() && model != kSlapModel && model != kGrenadeModel) {
    ShowShot();
    // A tracer from the muzzle to the hit.
    if (const engine::Transform* gun = avatarGuns[static_cast<size_t>(model)].get()) {
      engine::GameObject* tracer = engine::GameObject::Create("Tracer");
      auto* line = tracer->AddComponent<engine::LineRenderer>();
      line->startWidth = line->endWidth = 0.03f;
      line->startColor = line->endColor = engine::Color(1.0f, 0.9f, 0.5f, 1.0f);
      line->SetPositions({gun->position(), point});
      // Each hit creates its own tracer object, so the delayed destroy is what keeps them from
      // piling up.
      engine::Destroy(tracer, kTracerSeconds);
    }
  }
  MPGameManager* match = Match();
  engine::GameObject* decal = match != nullptr ? match->GetBulletDecal() : nullptr;
  if (decal != nullptr) {
    decal->transform()->SetPositionAndRotation(point, engine::Quaternion::Euler(rot));
    // A gun this client does not know scales nothing.
    const MPWeapon* gun = match->shooter ? match->shooter->Gun(gunId) : nullptr;
    // The gun id from the call affects only the decal's size. Damage 25 gives 1 + 25/50 = 1.5, an
    // unknown gun gives 1, and the clamp caps the scale at 1 + 1000/50 = 21.
    const float damage = gun != nullptr ? static_cast<float>(std::clamp<int32_t>(gun->gunDamage, 0, 1000)) : 0.0f;
    const float scale = 1.0f + damage / kDecalDamageScale;
    decal->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
  }
  if (MPFxManager* fx = Fx()) {
    // The particle system is shared through the manager, so its colour is put back to the default
    // before playing instead of keeping whatever was set last.
    if (fx->hitPs) fx->hitPs->startColor = fx->defaultHitColor;
    fx->PlayHit(point);
  }
  ShowOnMap();
}

void MPPlayerController::ReloadRPC(const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("ReloadRPC", info) || IsMine()) return;
  if (engine::Animator* a = avatarAnim.get()) a->SetTrigger("Reload");
}

void MPPlayerController::NetworkExplosion(const engine::Vector3& pos, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("NetworkExplosion", info) || IsMine()) return;
  // The flag tells the two blasts apart: false for the ordinary one, true from
  // NetworkBoogieExplosion.
  if (MPGameManager* match = Match()) match->ShowExplosion(pos, false);
}

void MPPlayerController::NetworkBoogieExplosion(const engine::Vector3& pos, const engine::RpcInfo& info) {
  if (!MatchProtocol::Admit("NetworkBoogieExplosion", info) || IsMine() || !Finite(pos)) return;
  MPGameManager* match = Match();
  if (match == nullptr) return;
  // Remembered on this client's own avatar: the thrower's dance call comes next.
  if (MPPlayerController* me = match->playerAvatar.get()) {
    const float now = engine::Time::time();
    // Drops entries by the same window DanceCallAllowed uses, so nothing removed could still have
    // permitted a dance, and the list does not grow over a long match.
    std::erase_if(me->boogieBlasts_, [now](const BoogieBlast& b) { return now - b.at > kDanceCallWindow; });
    // The actor is taken from the call's info, the same source DanceToBoogieNade compares with.
    // The entry must be stored before that call arrives, or the dance is refused.
    me->boogieBlasts_.push_back({info.senderActor, pos, now});
  }
  if (MPAudioManager* audio = Audio()) {
    if (engine::AudioSource* music = audio->danceMusic.get()) music->Play();
  }
  match->ShowExplosion(pos, true);
}

// --- Trigger volumes ---

void MPPlayerController::OnTriggerEnter(engine::Collider& other) {
  // The first matching branch wins, so a volume's tag or power-up component is tried before the
  // names that follow it. Pickups are switched off at their root, while the story volumes are
  // handled at the collider's own object. Where only this client's player should react, the branch
  // tests ownership itself.
  engine::GameObject* volume = other.gameObject();
  engine::GameObject* root = other.transform()->root()->gameObject();
  const engine::NetworkView* rootView = root->GetComponent<engine::NetworkView>();
  const std::string& name = volume->name;
  MPGameManager* match = Match();
  MPUIManager* ui = Ui();
  const bool mine = IsMine();
  if (other.CompareTag("Ammo")) {
    // A dead avatar collects nothing. The active test stops a second collider under the same root
    // from granting the ammo twice.
    if (!mine || health <= 0.0f || !root->activeSelf()) return;
    CollectAmmo();
    if (rootView != nullptr) CallOnPickUp(rootView->viewId());
    root->SetActive(false);
  } else if (root->GetComponent<MPPowerUp>() != nullptr) {
    MPShooter* shooter = myShooter.get();
    // With the power already active the pickup is left in place and no call is sent.
    if (!mine || shooter == nullptr || shooter->nani || !root->activeSelf()) return;
    engine::Log::Info("NaaaaNi");
    shooter->ActivatePow();
    if (engine::NetworkView* own = view()) MatchProtocol::Send(*own, "Naani", engine::RpcTarget::Others);
    root->SetActive(false);
    if (rootView != nullptr) CallOnPickUp(rootView->viewId());
  } else if (other.CompareTag("CDoor")) {
    // Another player at a door gives this one nothing to drive.
    if (!mine || match == nullptr) return;
    // The door is a child of its vehicle, so the parent tells which kind it is: by controller
    // component for cars and helicopters, by the door's name for planes.
    engine::Transform* vehicle = other.transform()->parent();
    if (vehicle != nullptr) {
      if (auto* car = vehicle->gameObject()->GetComponent<MobileInputGet>()) {
        match->carToDrive = engine::Ref<MobileInputGet>(car);
        if (ui != nullptr) ui->vType = VehicleType::Car;
      } else if (auto* heli = vehicle->gameObject()->GetComponent<HeliController>()) {
        match->heliToDrive = engine::Ref<HeliController>(heli);
        if (ui != nullptr) ui->vType = VehicleType::Helicopter;
      } else if (name == "PDoor") {
        // A plane is kept as a bare transform, as it is recognised without any controller
        // component.
        match->planeToDrive = engine::Ref<engine::Transform>(vehicle);
        if (ui != nullptr) ui->vType = VehicleType::Plane;
      }
    }
    match->ShowDriveButton(true);
  } else if (other.CompareTag("Save")) {
    if (!mine) return;
    // Only a save owner that read the player's files writes them back.
    Inventory* inventory = Inventory::Instance();
    const bool saved = inventory != nullptr && inventory->SaveGameAll();
    if (ui != nullptr) ui->ShowMessage(saved ? kSavedMessage : kNotSavedMessage);
  } else if (other.CompareTag("Inter")) {
    if (AIManager* population = AIManager::Instance()) population->MinimizeDist();
  } else if (other.CompareTag("Spooky")) {
    if (!mine) return;
    // While scared is set, further entries start no new scare; BeBrave clears it after
    // kScaredSeconds.
    if (!scared) {
      if (JumpScare* scare = volume->GetComponent<JumpScare>()) {
        // It leaps in front of the avatar that walked in (there is no city player here).
        scare->victim = engine::Ref<engine::Transform>(transform());
        // The victim is assigned before the scare is queued, because the delay, a whole number of
        // seconds, may be 0.
        scare->Invoke("Scare", static_cast<float>(engine::Random::Range(0, 3)));
      }
      scared = true;
      Invoke("BeBrave", kScaredSeconds);
      engine::Log::Info("scared");
    }
    engine::Log::Info("triggerred spooked");
  } else if (name == "CLT") {
    if (!mine) return;
    if (MissionControl* story = MissionControl::Control()) story->PickUP();
    // Switching the volume off makes the pickup a one-time event, whether or not a MissionControl
    // exists.
    volume->SetActive(false);
  } else if (name == "GANG") {
    for (ManAI* person : volume->GetComponentsInChildren<ManAI>()) person->BecomePolice();
    if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(audio->shockSound);
    // Only the box goes off, so the volume fires once. Deactivating the whole object would take
    // the people beneath it along.
    if (auto* box = volume->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  } else if (name == "Portal") {
    const float now = engine::Time::time();
    // The pause covers both portals together. Arriving inside the other one can raise this event
    // again, and without the pause the avatar would be thrown straight back.
    if (!mine || match == nullptr || now - lastPortalTime <= kPortalPause) return;
    const engine::Transform* to = nullptr;
    if (other.transform() == match->portal1.get()) to = match->portal2.get();
    if (other.transform() == match->portal2.get()) to = match->portal1.get();
    // A volume named Portal that is neither of the match's two leads nowhere, and leaves the pause
    // timer untouched.
    if (to == nullptr) return;
    // Stamped before the move, so an entry event caused by the arrival already finds the pause
    // running.
    lastPortalTime = now;
    if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(audio->dun);
    const engine::Vector3 at = transform()->position();
    // Height is kept and only x and z come from the exit: from (5, 2, 7) to an exit at (100, 30,
    // 40) the avatar lands at (100, 2, 40).
    transform()->SetPosition(engine::Vector3(to->position().x, at.y, to->position().z));
  } else if (other.CompareTag("Finish")) {
    if (!mine || ui == nullptr) return;
    ui->RemoveMarker();
    ui->ShowMessage(kArrivedMessage);
  }
}

void MPPlayerController::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("CDoor")) {
    MPGameManager* match = Match();
    if (!IsMine() || match == nullptr) return;
    match->carToDrive = engine::Ref<MobileInputGet>();
    match->ShowDriveButton(false);
    if (other.gameObject()->name == "PDoor") match->planeToDrive = engine::Ref<engine::Transform>();
    // A helicopter walked away from on foot is no longer at hand: the drive key would
    // otherwise take the avatar into it from any other door.
    const engine::Transform* vehicle = other.transform()->parent();
    const HeliController* heli = vehicle != nullptr ? vehicle->gameObject()->GetComponent<HeliController>() : nullptr;
    // Kept while InTheCar is set, so leaving the door's volume by boarding does not lose the
    // vehicle. The identity test keeps one helicopter's door from clearing a different one.
    if (!match->InTheCar && heli != nullptr && match->heliToDrive.get() == heli) match->heliToDrive = engine::Ref<HeliController>();
  } else if (other.CompareTag("Inter")) {
    if (AIManager* population = AIManager::Instance()) population->ResetDist();
  }
}

// Called by name from the timer set in OnTriggerEnter, so renaming it means changing that string
// too.
void MPPlayerController::BeBrave() { scared = false; }

// --- Character actions the vehicle code shares with the city ---

void MPPlayerController::SpawnRagdoll(const engine::Vector3& force, bool jumpFromCar) {
  MPGameManager* match = Match();
  // Nothing happens while the match is switching, not even the step out of the vehicle.
  if (match != nullptr && match->IsSwitching) return;
  // Must come before SwapIn, which works from the same transform: the avatar has to be beside the
  // vehicle before the ragdoll takes its place.
  if (jumpFromCar) RagdollFall::StepOutOfVehicle(*transform(), match != nullptr ? match->carExitDist : 0.0f);
  engine::Transform* ragdoll = myRagdoll ? myRagdoll->transform() : nullptr;
  // If the swap fails, the push, the display changes and the stand-up timer are all skipped.
  if (!RagdollFall::SwapIn(*transform(), nullptr, ragdoll)) return;
  // The force is set directly as the velocity of the first ragdoll body, so mass does not scale
  // it.
  if (!ragRBs.empty() && ragRBs.front()) ragRBs.front()->SetVelocity(force);
  if (match != nullptr) match->ShowDriveButton(false);
  ShowCrosshairs(false);
  // Only a living avatar screams and gets back up. The timer is set on the match manager, not on
  // this avatar.
  if (health > 0.0f) {
    if (match != nullptr) match->Invoke("TryStandUp", kStandUpDelay);
    MPAudioManager* audio = Audio();
    if (audio != nullptr && !audio->manScream.empty()) audio->PlayGlobalAudio(audio->manScream.front());
  }
}

void MPPlayerController::Grab() {
  engine::GameObject* held = gb ? gb->GetObjectInView() : nullptr;
  if (held == nullptr) return;
  const engine::Transform* eye = fpsCam ? fpsCam->transform() : transform();
  const engine::Transform* anchor = eye->Find("GrabAnchor");
  // Without an anchor, an eye at (0, 2, 0) looking along +z holds the object at (0, 2, 1.5).
  held->transform()->SetPosition(anchor != nullptr ? anchor->position() : eye->position() + eye->forward() * kGrabReach);
  gb->IsGrabbing = true;
  if (MPAudioManager* audio = Audio()) audio->PlayGlobalAudio(audio->woosh);
}

void MPPlayerController::BlurCam(bool blur) {
  if (engine::Animator* a = anim.get()) a->SetBool("ShowFx", blur);
}

void MPPlayerController::EnableSelfieMode(bool on) {
  Show(selfieModel, on);
  Show(selfieCam, on);
  if (armRig) armRig->gameObject()->SetActive(!on);
  // The camera's whole object goes off here, so its listener goes with it and needs no separate
  // switch as in Dance.
  if (fpsCam) fpsCam->gameObject()->SetActive(!on);
  // Leaving selfie mode sets 9 outright; a different speed in force before it is not remembered.
  if (controller) controller->SetWalkSpeed(on ? 5.0f : 9.0f);
}

}  // namespace game

// The match's side of the city operations it shares with the hub: the vehicle hand-off
// for the local avatar with the match display and sounds, the switch and cut-scene camera
// moves, scared people, broken fences and trees, grabbing and the stand-up after a fall.

#include <string>

#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/network_view.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/player_prefs.h"
#include "game/city/ai_manager.h"
#include "game/core/cheat_steps.h"
#include "game/core/hub_steps.h"
#include "game/core/vehicle_hand_off.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/match_display.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/vehicles/mobile_input.h"
#include "game/save/player_prefs_keys.h"

namespace game {

namespace {

// Takes the reference unresolved, so callers can pass display fields that were never bound; a null
// one is skipped without a message.
void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.get()) o->SetActive(show);
}

}  // namespace

/// The match's side of the hand-off: the local avatar, the match display and sounds.
struct MatchHandOff {
  using Hub = MPGameManager;
  static constexpr bool kCityExtras = false;
  static constexpr bool kLogExitVelocity = true;

  // Null while there is no local avatar, which is why the other steps here each fetch the avatar
  // and test it again.
  static engine::Transform* Body(Hub& hub) { return hub.playerAvatar ? hub.playerAvatar->transform() : nullptr; }
  static void ShowBody(Hub& hub, bool on) {
    if (MPPlayerController* me = hub.playerAvatar.get()) me->gameObject()->SetActive(on);
  }
  static void ResetFov(Hub& hub) {
    if (MPPlayerController* me = hub.playerAvatar.get()) me->ResetFov();
  }
  // The turn goes through the avatar's `look` component. Without an avatar or a look nothing
  // turns, and the transform is not used as a fallback.
  static void FaceYaw(Hub& hub, float yaw) {
    MPPlayerController* me = hub.playerAvatar.get();
    if (Look* look = me != nullptr ? me->look.get() : nullptr) look->SetYaw(yaw);
  }
  // `SpawnRagdoll` has to come first, because `myRagdoll` is read only after it. Every bone then
  // gets the same velocity, so the body flies off as one piece instead of being dragged along by
  // its joints. If no active ragdoll results, the velocity step is skipped.
  static void Bail(Hub& hub, const engine::Vector3& launch) {
    MPPlayerController* me = hub.playerAvatar.get();
    if (me == nullptr) return;
    me->SpawnRagdoll(launch, true);
    if (engine::GameObject* ragdoll = me->myRagdoll.get(); ragdoll != nullptr && ragdoll->activeSelf()) {
      for (engine::Rigidbody* bone : ragdoll->GetComponentsInChildren<engine::Rigidbody>()) bone->SetVelocity(launch);
    }
  }
  /// No arrest in a match.
  static bool Carried(Hub& hub) { return hub.handedOff_; }

  static void CarDisplay(MobileInputGet& car, VehicleParent& vehicle) {
    MPUIManager* ui = MPUIManager::Instance();
    // Returning here also leaves `car.setter` unfilled; a later call with the display present can
    // still fill it, since it is only set while empty.
    if (ui == nullptr) return;
    // The match has no city display to find the car controls on.
    if (!car.setter) car.setter = engine::Ref<MobileInput>(ui->GetComponent<MobileInput>());
    MatchOps::CarDisplay(*ui, car, vehicle);
  }
  static void HoverDisplay(HoverMotor& hover) {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::HoverDisplay(*ui, hover);
  }
  static void TaxiDisplay() {
    if (MPUIManager* ui = MPUIManager::Instance()) Show(ui->jumpOutCarBtn, false);
  }
  static void HeliDisplay() {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::HeliDisplay(*ui);
  }
  static void PlaneDisplay() {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::PlaneDisplay(*ui);
  }
  static void FootDisplay() {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::FootDisplay(*ui);
  }
  static void PlaneExitDisplay() {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::PlaneExitDisplay(*ui);
  }
  static void ShowDriveButton(bool on) {
    if (MPUIManager* ui = MPUIManager::Instance()) Show(ui->driveButton, on);
  }
  static void StuntDisplay(StuntDetect* stunt, bool on) {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::StuntDisplay(*ui, stunt, on);
  }
  static void ClearStunts() {
    if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::ClearStunts(*ui);
  }
  /// The drift music ends; the taxi music is left as it was.
  static void StopDrivingMusic() {
    MPAudioManager* audio = MPAudioManager::Instance();
    engine::AudioSource* drift = audio != nullptr ? audio->driftMusic.get() : nullptr;
    if (drift != nullptr && drift->isPlaying()) drift->Stop();
  }
};

using MatchVehicles = VehicleHandOff<MatchHandOff>;

// The check applies only on foot. Someone already driving must be able to get out even when the
// room has meanwhile given the car to another player, and `KeepRoomCar` counts on the same
// freedom. `TakeRoomCar` runs after the hand-off because it reads `InTheCar`: after an exit it
// finds false and asks for nothing.
void MPGameManager::EnterOrExitCar() {
  if (!InTheCar && !MayEnterCar()) return;
  MatchVehicles::EnterOrExitCar(*this);
  TakeRoomCar();
}
// Helicopters and planes go straight to the hand-off. Only the car in `carToDrive` is checked
// against the room's ownership and requested from it.
void MPGameManager::EnterExitHeli() { MatchVehicles::EnterExitHeli(*this); }
void MPGameManager::EnterExitPlane() { MatchVehicles::EnterExitPlane(*this); }
// Same order as in `EnterOrExitCar`: check, hand-off, then the request, which depends on
// `InTheCar` being up to date.
void MPGameManager::EnterCar() {
  if (!MayEnterCar()) return;
  MatchVehicles::EnterCar(*this);
  TakeRoomCar();
}
void MPGameManager::EnterHeli() { MatchVehicles::EnterHeli(*this); }
void MPGameManager::EnterPlane() { MatchVehicles::EnterPlane(*this); }
void MPGameManager::ExitCar() { MatchVehicles::ExitCar(*this); }
void MPGameManager::ExitHeli() { MatchVehicles::ExitHeli(*this); }
void MPGameManager::ExitPlane() { MatchVehicles::ExitPlane(*this); }
void MPGameManager::JumpFromVehicle() { MatchVehicles::JumpFromVehicle(*this); }
void MPGameManager::EnableCarScripts(bool active) { MatchVehicles::EnableCarScripts(*this, active); }
void MPGameManager::SetHoverHeight(float h) { MatchVehicles::SetHoverHeight(*this, h); }
bool MPGameManager::ActivateStunts() { return MatchVehicles::ActivateStunts(*this); }
void MPGameManager::SpawnTaxiRiders() { MatchVehicles::SpawnTaxiRiders(*this); }
void MPGameManager::FixedUpdate() { MatchVehicles::Carry(*this); }
void MPGameManager::ShowDriveButton(bool show) { MatchHandOff::ShowDriveButton(show); }

namespace {

/// Speed (m/s) under which a left car counts as at rest and goes back to the room.
constexpr float kCarRestSpeed = 0.5f;

/// The room object view of a network car, or null (a car of this client alone).
engine::NetworkView* RoomCarView(const MobileInputGet* car) {
  engine::NetworkView* view = car != nullptr ? car->GetComponent<engine::NetworkView>() : nullptr;
  return view != nullptr && view->isRoomObject() ? view : nullptr;
}

/// Another player holds the car: it is being driven, or rolls on from a driver's exit.
bool HeldByAnother(const MobileInputGet* car) {
  const engine::NetworkView* view = RoomCarView(car);
  return view != nullptr && view->ownerActor() != 0 && !view->isMine();
}

}  // namespace

// Judges by the ownership this client knows at the moment, so two players can both pass before
// either request is settled. `KeepRoomCar` resolves that case afterwards by putting the loser out.
// With no car at hand the answer is true, and the hand-off deals with the missing car.
bool MPGameManager::MayEnterCar() {
  if (!HeldByAnother(carToDrive.get())) return true;
  engine::Log::Info("The car is driven by another player");
  ShowDriveButton(false);
  return false;
}

void MPGameManager::TakeRoomCar() {
  if (!InTheCar) return;
  engine::NetworkView* view = RoomCarView(carToDrive.get());
  if (view == nullptr) return;
  // A request is not yet ownership: the view may still show owner 0 for a while. `heldCar_` is
  // noted already now so that `KeepRoomCar` can follow the car through the grant, the drive and
  // the roll after the exit.
  if (view->RequestOwnership()) heldCar_ = engine::Ref<engine::NetworkView>(view);
}

// Runs in three stages: leave a car lost to another player, refresh the drive button, then follow
// `heldCar_` until it can be given back. The last stage looks at `heldCar_` and not at
// `carToDrive`, because the car at hand may have changed since the exit.
void MPGameManager::KeepRoomCar() {
  MobileInputGet* car = carToDrive.get();
  if (InTheCar && HeldByAnother(car)) {
    // Two players got in at once and the room gave it to the other.
    engine::Log::Info("The car went to another player");
    // `heldCar_` is left as it is here. A later call, with the player on foot, finds the foreign
    // owner and clears it.
    ExitCar();
    return;
  }
  // Recomputed each frame, so the button returns once the other player's hold ends. Cars without a
  // room view are left out, and their button stays as other code set it.
  if (!InTheCar && RoomCarView(car) != nullptr) ShowDriveButton(!HeldByAnother(car));
  engine::NetworkView* held = heldCar_.get();
  // While the held car is being driven there is nothing to give back. Driving a different car does
  // not stop here, so a car left rolling earlier is still handed back when it rests.
  if (held == nullptr || (InTheCar && RoomCarView(car) == held)) return;
  if (!held->isMine() && held->ownerActor() != 0) {
    heldCar_ = engine::Ref<engine::NetworkView>();  // the room gave it to another
    return;
  }
  // Not handed over yet: a grant that comes after the exit is handed back all the same.
  if (held->ownerActor() == 0) return;
  // It streams on from here while it rolls; at rest the room (its master) keeps it.
  const engine::Rigidbody* body = held->GetComponent<engine::Rigidbody>();
  // From here on the view is this client's own. At 0.6 m/s the car is kept for another frame; at
  // exactly 0.5 it is released. A car without a rigidbody has no speed to wait for and is released
  // at once.
  if (body != nullptr && body->velocity().magnitude() > kCarRestSpeed) return;
  held->ReleaseOwnership();
  // Cleared together with the release, or the release would be asked for again on the following
  // frames.
  heldCar_ = engine::Ref<engine::NetworkView>();
}

void MPGameManager::GameManagerUpdate() {
  // Comes before the key test below, so a car lost to another player is left by the normal exit
  // before a bail-out is considered.
  KeepRoomCar();
  const float dt = engine::Time::deltaTime();
  // The fly-over has no end here: no switch finishes in a match.
  if (IsSwitching) {
    // Both moves drive `switchCam`, hence the either-or: with both flags set the fly-over wins and
    // the cut-scene move waits.
    HubSteps::MoveSwitchRig(switchCamAnchor.get(), switchCam.get(), sCamPositions, sCamTarRot, currCamPoint, camSpeed, dt);
  } else if (PlayingCutScene) {
    HubSteps::MoveCutSceneCam(switchCam.get(), cutSceneTarget.get(), camSpeed, dt);
  }
  // Shift may be held for any time, but E counts only on the frame it goes down, which gives one
  // bail-out per press.
  if (engine::Input::GetKey(engine::KeyCode::LeftShift) && engine::Input::GetKeyDown(engine::KeyCode::E)) JumpFromVehicle();
}

void MPGameManager::Lookback(bool back) {
  if (BasicCameraInput* input = carCamInput.get()) input->SetLookRotation(back);
}

void MPGameManager::ScarePeople(const engine::Vector3& pos, bool runMusic) {
  // People are scared on every call; the tests below limit only the music. The music needs the
  // caller's wish, someone who began to flee, and the pause since the last time to be over.
  const bool startedToFlee = HubSteps::ScarePeople(pos, scareMask);
  if (!runMusic || !startedToFlee || !CanPlayRunMusic) return;
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->runMusic);
  // The flag blocks further music until the scheduled `AllowRunMusic` sets it again. The method is
  // found by its name as text, so a rename must change both places.
  CanPlayRunMusic = false;
  Invoke("AllowRunMusic", HubSteps::kRunMusicPause);
}

void MPGameManager::AllowRunMusic() { CanPlayRunMusic = true; }

void MPGameManager::BreakFence(engine::Transform* fence) {
  if (fence == nullptr || !fence->gameObject()->activeSelf()) return;
  // The fence breaks where it was hit; its whole group goes and comes back together.
  engine::Transform* group = fence->parent() != nullptr ? fence->parent() : fence;
  // A piece's own active flag does not change when its parent is hidden. When one blast hits two
  // pieces of a group, the first hides the group and the second still looks active, so without
  // this test the group would be broken twice and queued twice.
  if (!group->gameObject()->activeSelf()) return;
  if (MPFxManager* fx = MPFxManager::Instance()) fx->PlayFencePs(fence->position(), fence->eulerAngles());
  HubSteps::Break(*this, fences, group->gameObject());
}

// Unlike a fence, a tree goes alone, without its parent. It joins the same `fences` queue, so the
// two kinds come back in the order they broke: a fence broken before a tree shows again first.
void MPGameManager::BreakTree(engine::Transform* tree) {
  if (tree == nullptr || !tree->gameObject()->activeSelf()) return;
  if (MPFxManager* fx = MPFxManager::Instance()) fx->PlayGloabalPs(fx->treePs.get(), tree->position());
  HubSteps::Break(*this, fences, tree->gameObject());
}

void MPGameManager::EnableLastFence() { HubSteps::ShowOldest(fences); }

void MPGameManager::GrabIt(bool grab) {
  MPPlayerController* me = playerAvatar.get();
  if (me == nullptr) return;
  if (grab) {
    me->Grab();
  } else {
    me->Drop();
  }
}

// Polls once a second. Without a ragdoll the polling simply ends, at rest it leads to `StandUp`,
// and otherwise the method schedules itself again.
void MPGameManager::TryStandUp() {
  const MPPlayerController* me = playerAvatar.get();
  const engine::Transform* ragdoll = me != nullptr && me->myRagdoll ? me->myRagdoll->transform() : nullptr;
  // The match's ragdoll rests on its first part.
  const HubSteps::Rest rest = HubSteps::RagdollRest(ragdoll, 0);
  if (rest == HubSteps::Rest::NoRagdoll) return;
  if (rest == HubSteps::Rest::Resting) {
    StandUp();
  } else {
    Invoke("TryStandUp", 1.0f);
  }
}

void MPGameManager::StandUp() {
  MPPlayerController* me = playerAvatar.get();
  const engine::Transform* ragdoll = me != nullptr && me->myRagdoll ? me->myRagdoll->transform() : nullptr;
  const engine::Transform* part = HubSteps::RagdollPart(ragdoll, 0);
  // This one test also covers a missing avatar or ragdoll, since both pass a null ragdoll on to
  // `RagdollPart`. The unguarded uses of `me` and `myRagdoll` below depend on it.
  if (part == nullptr) return;
  // `StandUp` can be called while a retry is still pending; cancelling it keeps that retry from
  // standing the avatar up a second time.
  CancelInvoke("TryStandUp");
  // The avatar is moved while still hidden, so it appears where the body came to rest and not
  // where the fall began.
  me->transform()->SetPosition(part->position());
  me->ResetFov();
  me->gameObject()->SetActive(true);
  me->myRagdoll->SetActive(false);
  if (MPUIManager* ui = MPUIManager::Instance()) MatchOps::ShowCrosshairs(*ui, true);
}

// --- Copies no match code calls ---

void MPGameManager::OrderDrifty() { CarToSpawn = O_driftCar; }
// Like its neighbours, it only notes a template name. Nothing is created until `SpawnOrderedCar`
// runs, so of several orders made before that only the last one counts.
void MPGameManager::OrderLambo() { CarToSpawn = O_Lambo; }
void MPGameManager::OrderRampy() { CarToSpawn = O_Rampy; }
void MPGameManager::OrderBuggati() { CarToSpawn = O_Buggati; }
void MPGameManager::OrderKart() { CarToSpawn = O_Kart; }
void MPGameManager::OrderQuad() { CarToSpawn = O_Quad; }
void MPGameManager::OrderSkate() { CarToSpawn = O_Skate; }
void MPGameManager::OrderMuscleCar() { CarToSpawn = O_MuscleCar; }
void MPGameManager::OrderDelorean() { CarToSpawn = O_Delorean; }
void MPGameManager::OrderSanchez() { CarToSpawn = O_Sanchez; }
void MPGameManager::OrderCycle() { CarToSpawn = O_Cycle; }
void MPGameManager::OrderThanos() { CarToSpawn = O_Thanos; }
void MPGameManager::OrderSanta() { CarToSpawn = O_Santa; }
void MPGameManager::OrderDaig() { CarToSpawn = O_Daig; }
void MPGameManager::OrderSegway() { CarToSpawn = O_Segway; }
void MPGameManager::OrderTukTuk() { CarToSpawn = O_TuKTuK; }
// This and the next two orders have no name field of their own and look their template up in
// `garageCars` by number, so they depend on how that list is filled.
void MPGameManager::OrderCyberTruck() { CarToSpawn = CheatSteps::GarageCar(garageCars, 32); }
void MPGameManager::OrderPlane() { CarToSpawn = CheatSteps::GarageCar(garageCars, 64); }
void MPGameManager::OrderTank() { CarToSpawn = CheatSteps::GarageCar(garageCars, 54); }

namespace {

/// A vehicle ahead of the avatar with the car-spawn particle and the order sound.
engine::GameObject* Deliver(const MPPlayerController* me, const std::string& name, const char* what) {
  engine::GameObject* made = CheatSteps::Deliver(me != nullptr ? me->transform() : nullptr, name, what);
  // A failed delivery ends here, so neither the particle nor the sound announces a vehicle that
  // does not exist.
  if (made == nullptr) return nullptr;
  // The particle plays at the position of the vehicle actually made, so the placing rule stays in
  // `CheatSteps::Deliver` alone.
  const engine::Vector3 at = made->transform()->position();
  if (MPFxManager* fx = MPFxManager::Instance()) fx->PlayGloabalPs(fx->carSpawnPs.get(), at);
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->orderSound);
  return made;
}

}  // namespace

void MPGameManager::SpawnOrderedCar() { Deliver(playerAvatar.get(), CarToSpawn, "ordered car"); }
bool MPGameManager::SpawnFormula() { return Deliver(playerAvatar.get(), O_Formula, "formula car") != nullptr; }
bool MPGameManager::SpawnChair() { return Deliver(playerAvatar.get(), O_Chair, "chair") != nullptr; }

bool MPGameManager::SpawnCar(int carID) {
  const std::string name = CheatSteps::GarageCar(garageCars, carID);
  // An empty name means the lookup found no car for this number; the delivery is then not tried
  // and the result is false.
  return !name.empty() && Deliver(playerAvatar.get(), name, "garage car") != nullptr;
}

void MPGameManager::ActivateCheat(int id, int cheatValue) {
  // Starts true, so cases that do not assign it are reported as activated. The switching cheats
  // overwrite it with their new state, and an unlisted number such as 5 or 6 ends in the default
  // and is reported as deactivated.
  bool on = true;
  AIManager* population = AIManager::Instance();
  switch (id) {
    case 0: on = LowGravity(); break;
    case 1: on = ScalePlayer(0.45f); break;
    case 2: on = ScalePlayer(3.0f); break;
    case 3: on = SuperSpeed(); break;
    case 4: on = SuperSlap(); break;
    case 7: SpawnCar(2); break;
    // No wanted level and no time of day in a match: these only report.
    case 8:
    case 10:
    case 11:
    case 12: break;
    case 9: on = NosForever(); break;
    case 13:
      // These go to the stored preferences, so the two zeros outlast the match, unlike the flags
      // the other cheats flip.
      engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 0);
      engine::PlayerPrefs::SetInt(MyPlayerPrefs::Story, 0);
      break;
    case 14:
      if (population != nullptr) population->ExplodeAIandPOPOCars();
      break;
    case 15:
      // The only case that uses `cheatValue`. The division is whole-numbered: 25 gives a limit of
      // 12, and 1 gives 0.
      if (population != nullptr) population->maxManCount = cheatValue / 2;
      break;
    default: on = false; break;
  }
  // Without a display the cheat has still taken effect; only the message is dropped.
  if (MPUIManager* ui = MPUIManager::Instance()) ui->ShowNotification(on ? "Cheat Activated!" : "Cheat DeActivated!");
}

bool MPGameManager::LowGravity() { return CheatSteps::LowGravity(); }

bool MPGameManager::ScalePlayer(float scale) {
  MPPlayerController* me = playerAvatar.get();
  return CheatSteps::Scale(me != nullptr ? me->transform() : nullptr, scale);
}

bool MPGameManager::SuperSpeed() {
  MPPlayerController* me = playerAvatar.get();
  return CheatSteps::SuperSpeed(me != nullptr ? me->controller.get() : nullptr);
}

bool MPGameManager::SuperSlap() {
  MPShooter* guns = shooter.get();
  return CheatSteps::SuperSlap(guns != nullptr ? guns->Gun(0) : nullptr, nullptr);
}

bool MPGameManager::NosForever() {
  // Returns the state after the flip, as `ActivateCheat` expects: from the initial false, the
  // first call gives true and the second false.
  UnlimitedNos = !UnlimitedNos;
  return UnlimitedNos;
}

void MPGameManager::DestroyLastRigidBody() {
  // The distance is passed as a function because the shared step has no access to the match's
  // avatar.
  HubSteps::ReleaseOldestProp(*this, grabRbs, [this](const engine::Vector3& at) { return DistanceFromPlayer(at); });
}

// One method for both directions: each shown or hidden object follows `ride` or its opposite, so
// calling it with false undoes a call with true. The wheel camera is switched even when there is
// no avatar or display.
void MPGameManager::RideFerrisWheel(bool ride) {
  MPPlayerController* me = playerAvatar.get();
  if (me != nullptr) me->gameObject()->SetActive(!ride);
  if (MPUIManager* ui = MPUIManager::Instance()) Show(ui->FPSControls, !ride);
  Show(ferrisWheelCam, ride);
  if (me != nullptr) me->ResetFov();
}

void MPGameManager::GameOver() {
  if (MPAudioManager* audio = MPAudioManager::Instance()) audio->PlayGlobalAudio(audio->wasted);
  if (MPUIManager* ui = MPUIManager::Instance()) ui->GameOver(true);
}

}  // namespace game

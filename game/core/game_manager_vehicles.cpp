// The hub's vehicle hand-off: the city's side of the hand-off both hubs share (the
// character, the single-player display and sounds), and the hub's entry points.

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/core/vehicle_hand_off.h"
#include "game/fx/audio_manager.h"
#include "game/player/look.h"
#include "game/ui/city_display.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using engine::Vector3;

// Supplies the city's half of a vehicle hand-off whose steps live in the VehicleHandOff template.
// CityHandOff is a set of static hooks passed to that template as a type; it holds no state, so
// what has to last between calls is kept in the hub given to them. Hooks that need the character,
// the UI or the audio manager fetch it anew on each call and skip their work when it is absent.
// GameManager's entry points at the end pass themselves to the template, and FixedUpdate calls its
// Carry step.
void Show(engine::GameObject* object, bool show) {
  if (object != nullptr) object->SetActive(show);
}

// Preferred over the template below for references to whole game objects, so the template is left
// with components.
void Show(const engine::Ref<engine::GameObject>& object, bool show) { Show(object.get(), show); }

template <class T>
void Show(const engine::Ref<T>& component, bool show) {
  // Switches the whole object that the component sits on, not just the component, so anything else
  // on that object goes with it.
  if (T* c = component.get()) c->gameObject()->SetActive(show);
}

void StopMusic(engine::AudioSource* music) {
  if (music != nullptr && music->isPlaying()) music->Stop();
}

}  // namespace

/// The city's side of the hand-off: the character, the single-player display and sounds.
struct CityHandOff {
  using Hub = GameManager;
  // Constants of the type, so the shared template can choose between variants at compile time.
  static constexpr bool kCityExtras = true;
  static constexpr bool kLogExitVelocity = false;

  // Null when the hub has no player, so the shared code has to test the result.
  static engine::Transform* Body(Hub& hub) { return hub.player ? hub.player->transform() : nullptr; }
  static void ShowBody(Hub& hub, bool on) {
    if (PlayerController* character = hub.player.get()) character->gameObject()->SetActive(on);
  }
  static void ResetFov(Hub& hub) {
    if (PlayerController* character = hub.player.get()) character->ResetFov();
  }
  static void FaceYaw(Hub& hub, float yaw) {
    PlayerController* character = hub.player.get();
    // Two things can be missing, the character or its Look; in either case the yaw stays as it is.
    if (Look* look = character != nullptr ? character->look() : nullptr) look->SetYaw(yaw);
  }
  // The ragdoll has to be spawned first, because the loop below works on the bones of
  // PlayerRagdoll. If none is there or it is not active, the bones are left alone.
  static void Bail(Hub& hub, const Vector3& launch) {
    PlayerController* character = hub.player.get();
    if (character == nullptr) return;
    character->SpawnRagdoll(launch, true);
    // Every bone flies off together, not just the root.
    if (engine::Transform* ragdoll = character->PlayerRagdoll.get(); ragdoll != nullptr && ragdoll->gameObject()->activeSelf()) {
      for (engine::Rigidbody* bone : ragdoll->gameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
        // The same velocity for each bone keeps the body together in flight; with only some of
        // them moving, the joints would drag on the rest.
        bone->SetVelocity(launch);
      }
    }
  }
  /// Only a player who got in through the hand-off is carried, and not while arrested.
  static bool Carried(Hub& hub) { return !hub.busted && hub.handedOff_; }

  static void CarDisplay(MobileInputGet& car, VehicleParent& vehicle) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    CityOps::CarDisplay(*ui, car, vehicle);
    // Comes after the shared car display, so the button ends up hidden whatever that call did with
    // it.
    Show(ui->sleepBtn, false);
  }
  static void HoverDisplay(HoverMotor& hover) {
    if (UIManager* ui = UIManager::Instance()) CityOps::HoverDisplay(*ui, hover);
  }
  static void TaxiDisplay() {
    // Hides the jump-out button only; the rest of the car display stays as it was.
    if (UIManager* ui = UIManager::Instance()) Show(ui->jumpOutCarBtn, false);
  }
  static void HeliDisplay() {
    if (UIManager* ui = UIManager::Instance()) CityOps::HeliDisplay(*ui);
  }
  static void PlaneDisplay() {
    if (UIManager* ui = UIManager::Instance()) CityOps::PlaneDisplay(*ui);
  }
  static void FootDisplay() {
    if (UIManager* ui = UIManager::Instance()) CityOps::FootDisplay(*ui);
  }
  static void PlaneExitDisplay() {
    if (UIManager* ui = UIManager::Instance()) CityOps::PlaneExitDisplay(*ui);
  }
  static void ShowDriveButton(bool on) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowDriveButton(on);
  }
  static void StuntDisplay(StuntDetect* stunt, bool on) {
    if (UIManager* ui = UIManager::Instance()) CityOps::StuntDisplay(*ui, stunt, on);
  }
  static void ClearStunts() {
    if (UIManager* ui = UIManager::Instance()) CityOps::ClearStunts(*ui);
  }
  /// The drift and taxi music end when the player leaves.
  static void StopDrivingMusic() {
    if (AudioManager* audio = AudioManager::Instance()) {
      // StopMusic tests for null and for playing, so this can be called on leaving any vehicle,
      // whether or not music was on.
      StopMusic(audio->driftMusic.get());
      StopMusic(audio->crazyTaxiMusic.get());
    }
  }
  static void StartTaxiMusic() {
    AudioManager* audio = AudioManager::Instance();
    if (engine::AudioSource* music = audio != nullptr ? audio->crazyTaxiMusic.get() : nullptr) music->Play();
  }
};

using HandOff = VehicleHandOff<CityHandOff>;

// The entry points hold no logic: a change to how vehicles are entered or left belongs in the
// template, or in a hook above if it concerns only this hub.
void GameManager::EnterOrExitCar() { HandOff::EnterOrExitCar(*this); }
void GameManager::EnterExitHeli() { HandOff::EnterExitHeli(*this); }
void GameManager::EnterExitPlane() { HandOff::EnterExitPlane(*this); }
void GameManager::EnterCar() { HandOff::EnterCar(*this); }
void GameManager::ExitCar() { HandOff::ExitCar(*this); }
void GameManager::EnableCarScripts(bool active) { HandOff::EnableCarScripts(*this, active); }
void GameManager::SetHoverHeight(float h) { HandOff::SetHoverHeight(*this, h); }
bool GameManager::ActivateStunts() { return HandOff::ActivateStunts(*this); }
void GameManager::SpawnTaxiRiders() { HandOff::SpawnTaxiRiders(*this); }
void GameManager::EnterHeli() { HandOff::EnterHeli(*this); }
void GameManager::ExitHeli() { HandOff::ExitHeli(*this); }
void GameManager::EnterPlane() { HandOff::EnterPlane(*this); }
void GameManager::ExitPlane() { HandOff::ExitPlane(*this); }
void GameManager::JumpFromVehicle() { HandOff::JumpFromVehicle(*this); }
// Runs at the physics rate, not once per drawn frame. The Carried hook tells whether the player is
// to be carried, from the hub's busted and handedOff_ flags.
void GameManager::FixedUpdate() { HandOff::Carry(*this); }
void GameManager::LeaveLostVehicle() { HandOff::LeaveLostVehicle(*this); }

}  // namespace game

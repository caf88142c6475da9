// The display's buttons: each forwards to the owner of its action, with the few
// decisions the display makes itself (what may be collected, the pauses it holds, the
// car reset, stunt mode and its help, the mini-game hand-over).

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/interactable.h"
#include "game/fx/time_control.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/services/reward_gift.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/weapons/grabber.h"
#include "game/weapons/gun_id.h"

namespace game {

namespace {

constexpr const char* kSavedMessage = "Game Saved";
constexpr const char* kNotSavedMessage = "Could not save the game";
constexpr const char* kStuntScoreAtZero = "Score: 0";
constexpr const char* kMoneyBallName = "CMO(Clone)";
constexpr float kCarResetLift = 2.5f;
constexpr float kCarResetButtonDelay = 3.0f;
// Fallback store pages of the two other games; a real build names its own in the settings.
constexpr const char* kMoreGameAUrl = "https://zantrio.example/store/zantrio-racing";
constexpr const char* kMoreGameBUrl = "https://zantrio.example/store/zantrio-heist";

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

void SetParentActive(const engine::Ref<engine::GameObject>& object, bool active) {
  const engine::GameObject* o = object.get();
  engine::Transform* parent = o != nullptr ? o->transform()->parent() : nullptr;
  if (parent != nullptr) parent->gameObject()->SetActive(active);
}

/// What the player's own grabber sees, or null.
engine::GameObject* InViewOfPlayer() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  const Grabber* probe = character != nullptr ? character->gb.get() : nullptr;
  return probe != nullptr ? probe->GetObjectInView() : nullptr;
}

/// The car being driven, or null.
MobileInputGet* DrivenCar() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr && hub->InTheCar ? hub->carToDrive.get() : nullptr;
}

/// The helicopter being flown, or null.
HeliController* FlownHelicopter() {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr && hub->InTheCar && !hub->carToDrive ? hub->heliToDrive.get() : nullptr;
}

/// The flight controls of the plane being flown, or null.
AviroControls* FlownPlane() {
  const GameManager* hub = GameManager::Instance();
  if (hub == nullptr || !hub->InTheCar || !hub->planeToDrive) return nullptr;
  const CameraControllerPlanes* rig = hub->planeCam.get();
  AviroControls* controls = rig != nullptr ? rig->player.get() : nullptr;
  return controls != nullptr && controls->active ? controls : nullptr;
}

void OpenStorePage(const char* setting, const char* fallback) {
  engine::Application::OpenURL(engine::AppSettings::Current().GetString(setting, fallback));
}

}  // namespace

void UIManager::HoldTime(bool& mine, bool hold) {
  if (mine == hold) return;
  mine = hold;
  if (TimeControl* keeper = TimeControl::Instance()) {
    if (hold) {
      keeper->Pause();
    } else {
      keeper->Resume();
    }
    return;
  }
  // A display without the city's keeper (a bare canvas) stops and restarts time itself.
  if (hold) {
    engine::Time::SetTimeScale(0.0f);
  } else if (!menuPause_ && !mapPause_ && !stuntHelpPause_) {
    engine::Time::SetTimeScale(TimeControl::kNormalScale);
  }
}

void UIManager::EnterExitCar() {
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr) return;
  bool atHand = hub->InTheCar;
  switch (vType) {
    case VehicleType::Car:
      atHand = atHand || (hub->carToDrive && hub->carToDrive->vp);
      hub->EnterOrExitCar();
      break;
    case VehicleType::Helicopter:
      atHand = atHand || hub->heliToDrive;
      hub->EnterExitHeli();
      break;
    case VehicleType::Plane:
      atHand = atHand || hub->planeToDrive;
      hub->EnterExitPlane();
      break;
  }
  // A door trigger may leave the button up for a vehicle that is gone: the hub only puts
  // the button away then.
  if (!atHand) return;
  ShowMobile(false);
  SetActive(PlayMG_Btn, false);
  SetActive(wanted_msg, false);
}

void UIManager::CollectMoney() {
  const Grabber* probe = grabber.get();
  engine::GameObject* seen = probe != nullptr ? probe->GetObjectInView() : nullptr;
  if (seen == nullptr) return;
  Bank* bank = Bank::Instance();
  if (seen->tag == "Money") {
    if (bank != nullptr) bank->CollectMoney(engine::Random::Range(10, 36));
    engine::Destroy(seen);
  } else if (seen->name == kMoneyBallName) {
    // A thrown money ball goes back to its pool.
    if (bank != nullptr) bank->CollectMoney(1);
    seen->SetActive(false);
  }
}

void UIManager::BuyTryWeapon(bool buy) {
  const Grabber* probe = grabber.get();
  engine::GameObject* seen = probe != nullptr ? probe->GetObjectInView() : nullptr;
  GunId* gun = seen != nullptr ? seen->GetComponent<GunId>() : nullptr;
  Inventory* inventory = Inventory::Instance();
  if (gun == nullptr || inventory == nullptr) return;
  if (!buy) {
    inventory->gunToTry = gun;
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedVideo(RewardGift::TryingWeapons);
  } else if (!gun->bought) {
    inventory->BuyGun(gun);
  }
}

void UIManager::BuyAmmo() {
  if (Inventory* inventory = Inventory::Instance()) inventory->BuyAmmo();
}

void UIManager::BuyProperty() {
  if (Inventory* inventory = Inventory::Instance()) inventory->BuyProperty();
}

void UIManager::GrabStuff() {
  // The button toggles: grab what is in view, or let go of what is held.
  GameManager* hub = GameManager::Instance();
  const Grabber* probe = grabber.get();
  if (hub != nullptr && probe != nullptr) hub->GrabIt(!probe->IsGrabbing);
}

void UIManager::Interact() {
  engine::GameObject* seen = InViewOfPlayer();
  Interactable* target = seen != nullptr ? seen->GetComponent<Interactable>() : nullptr;
  if (target == nullptr) return;
  engine::Log::Info(seen->name);
  target->Interact(engine::Vector3::zero());
}

void UIManager::OpenDoor() {
  engine::GameObject* seen = InViewOfPlayer();
  FxManager* fx = FxManager::Instance();
  if (seen == nullptr || seen->tag != "HDoor" || fx == nullptr) return;
  fx->OpenDoor(seen->transform());
}

void UIManager::PauseGame() {
  if (engine::Animator* animator = anim.get()) animator->SetBool("Pause", true);
  HoldTime(menuPause_, true);
  if (GameManager* hub = GameManager::Instance()) hub->BlurCams(true);
  if (AdManager* ads = AdManager::Instance()) ads->ShowBannerBottom();
}

void UIManager::ResumeGame() {
  if (engine::Animator* animator = anim.get()) animator->SetBool("Pause", false);
  // The keeper gives back the speed in force: slow motion keeps its scale and step, and
  // the look keeps the sensitivity slow motion gave it.
  HoldTime(menuPause_, false);
  if (GameManager* hub = GameManager::Instance()) hub->BlurCams(false);
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerBottom();
}

void UIManager::SetPlaneTurnerState(bool dragged) { planeSteered = dragged; }

void UIManager::MakeCarJump() {
  if (MobileInputGet* car = DrivenCar()) car->Jump();
}

void UIManager::JumpFromCar() {
  if (GameManager* hub = GameManager::Instance()) hub->JumpFromVehicle();
}

void UIManager::CarShoot() {
  const MobileInputGet* car = DrivenCar();
  if (VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr) vehicle->ShootRocket();
}

void UIManager::OnHoverChanged() {
  const engine::Slider* slider = hoverSlider.get();
  GameManager* hub = GameManager::Instance();
  if (slider != nullptr && hub != nullptr) hub->SetHoverHeight(slider->value());
}

void UIManager::SetSLiderHeight(int min, int max) {
  const engine::GameObject* holder = heightSlider.get();
  engine::Slider* slider = holder != nullptr ? holder->GetComponent<engine::Slider>() : nullptr;
  if (slider == nullptr) return;
  if (min > max) {
    engine::Log::Warning("UIManager: hover range " + std::to_string(min) + ".." + std::to_string(max) + " refused");
    return;
  }
  slider->SetMinValue(static_cast<float>(min));
  slider->SetMaxValue(static_cast<float>(max));
}

void UIManager::ResetCar() {
  MobileInputGet* car = DrivenCar();
  if (car == nullptr) return;
  engine::Transform* t = car->transform();
  t->SetPosition(t->position() + engine::Vector3::up() * kCarResetLift);
  t->SetRotation(engine::Quaternion::Euler(0.0f, t->eulerAngles().y, 0.0f));
  SetActive(carResetBtn, false);
  Invoke("ShowCarReset", kCarResetButtonDelay);
}

void UIManager::ShootFromPlane(bool shoot) {
  AviroControls* controls = FlownPlane();
  if (controls == nullptr) return;
  if (shoot) {
    controls->ShootRocket();
  } else {
    controls->CancelInvoke("ShootRocket");
  }
}

void UIManager::ShootFromHelicopter(bool shoot) {
  HeliController* heli = FlownHelicopter();
  if (heli == nullptr) return;
  if (shoot) {
    heli->ShootRocket();
  } else {
    heli->CancelInvoke("ShootRocket");
  }
}

void UIManager::SetShootRockets(bool on) { shootRockets = on; }
void UIManager::SetShootBulletsH(bool on) { shootBulletsH = on; }

void UIManager::LookBack(bool back) {
  if (GameManager* hub = GameManager::Instance()) hub->Lookback(back);
}

void UIManager::EnableSelfieUI(bool on) {
  SetParentActive(FPSControls, !on);
  SetParentActive(Map, !on);
  SetActive(Hud, !on);
  SetActive(selfieUi, on);
}

void UIManager::SaveGame() {
  Inventory* inventory = Inventory::Instance();
  const bool saved = inventory != nullptr && inventory->SaveGameAll();
  ShowMessage(saved ? kSavedMessage : kNotSavedMessage);
}

void UIManager::ActivateStuntMode() {
  GameManager* hub = GameManager::Instance();
  const bool on = hub != nullptr && hub->ActivateStunts();
  if (engine::Image* button = stuntImg.get()) button->sprite = on ? stuntOn : stuntOff;
  if (engine::Text* score = stuntScoreText.get()) score->SetText(on ? kStuntScoreAtZero : "");
  if (!on || engine::PlayerPrefs::GetInt(MyPlayerPrefs::FirstStunt, MyPlayerPrefs::FirstStuntDefault) != 1) return;
  SetActive(stuntHelp, true);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::FirstStunt, 0);
  HoldTime(stuntHelpPause_, true);
}

void UIManager::HideStuntHelp() {
  SetActive(stuntHelp, false);
  HoldTime(stuntHelpPause_, false);
}

void UIManager::ShowMobile(bool show) {
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowMob", show);
  AudioManager::Play(&AudioManager::woosh);
  if (!show) DigitalButtonSound();
  UpdateClock();
}

void UIManager::DigitalButtonSound() { AudioManager::Play(&AudioManager::DigiButton); }

void UIManager::TryRevive() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedVideo(RewardGift::Revive);
}

void UIManager::Restart() {
  if (ProgressManager* progress = ProgressManager::Instance()) progress->Invoke("Restart", 0.1f);
}

void UIManager::GoToMenu() {
  HoldTime(menuPause_, false);
  HoldTime(mapPause_, false);
  HoldTime(stuntHelpPause_, false);
  if (TimeControl* keeper = TimeControl::Instance()) {
    keeper->SetNormal();
  } else {
    engine::Time::SetTimeScale(TimeControl::kNormalScale);
  }
  if (FxManager* fx = FxManager::Instance()) fx->SetTrees_Day();
  if (ProgressManager* progress = ProgressManager::Instance()) progress->LoadMenuScene();
  if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player) hub->player->BecomeJack();
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerBottom();
}

void UIManager::GoToSleep() {
  if (GameManager* hub = GameManager::Instance()) hub->StartCoroutine("StartSleepScene");
}

void UIManager::StartMiniGame(bool start) {
  engine::GameObject* game = currentMiniGame.get();
  // No mini-game has been in reach yet (or it is gone): nothing to start or end.
  if (game == nullptr) return;
  game->SetActive(start);
  if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player) {
    hub->player->gameObject()->SetActive(!start);
  }
  HideUI(start ? 0.0f : 1.0f);
  const AudioManager* audio = AudioManager::Instance();
  if (engine::AudioSource* ambience = audio != nullptr ? audio->dayAmb.get() : nullptr) {
    ambience->gameObject()->SetActive(!start);
  }
}

void UIManager::OpenMoreGameA() { OpenStorePage(kMoreGameASetting, kMoreGameAUrl); }
void UIManager::OpenMoreGameB() { OpenStorePage(kMoreGameBSetting, kMoreGameBUrl); }

// The stances are not in the game; their buttons only show the state.
void UIManager::Crouch() {}
void UIManager::Prone() {}

void UIManager::UpdateSitProneButtons(bool sit, bool prone) {
  auto show = [](const engine::Ref<engine::Transform>& button, bool held) {
    engine::Transform* t = button.get();
    if (t == nullptr) return;
    if (auto* image = t->gameObject()->GetComponent<engine::Image>()) {
      image->color = held ? engine::Color::green() : engine::Color::white();
    }
    t->SetLocalScale(engine::Vector3::one() * (held ? 1.1f : 1.0f));
  };
  show(crouchBtn, sit);
  show(proneBtn, prone);
}

}  // namespace game

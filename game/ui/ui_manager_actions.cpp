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
#include "game/ui/city_display.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/weapons/grabber.h"
#include "game/weapons/gun_id.h"

namespace game {

namespace {

constexpr const char* kStuntScoreAtZero = "Score: 0";
// Fallback store pages of the two other games; a real build names its own in the settings.
constexpr const char* kMoreGameAUrl = "https://zantrio.example/store/zantrio-racing";
constexpr const char* kMoreGameBUrl = "https://zantrio.example/store/zantrio-heist";

// An unset reference or an object that is gone makes this a no-op, so a display wired with fewer
// widgets still works.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

// The setting's value wins, and the fallback is handed over as the default for when the settings
// name no page.
void OpenStorePage(const char* setting, const char* fallback) {
  engine::Application::OpenURL(engine::AppSettings::Current().GetString(setting, fallback));
}

}  // namespace

// Each caller passes its own flag (menuPause_, mapPause_ or stuntHelpPause_), and the early return
// makes a repeated hold or release harmless. The keeper therefore gets one Pause when a flag goes
// up and one Resume when it goes down. Calling the keeper directly from a button would break that
// pairing.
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
    // Without a keeper the three flags are the only record of who still wants time stopped. The
    // caller's flag is already cleared here, so closing the map while the menu is open finds
    // menuPause_ still true and leaves the scale at 0; releasing the menu afterwards restarts
    // time.
    engine::Time::SetTimeScale(0.0f);
  } else if (!menuPause_ && !mapPause_ && !stuntHelpPause_) {
    engine::Time::SetTimeScale(TimeControl::kNormalScale);
  }
}

void UIManager::EnterExitCar() { CityOps::EnterExitCar(*this); }

void UIManager::CollectMoney() { CityOps::CollectMoney(*this); }

void UIManager::BuyTryWeapon(bool buy) { CityOps::BuyTryWeapon(*this, buy); }

void UIManager::BuyAmmo() { CityOps::BuyAmmo(); }

void UIManager::BuyProperty() { CityOps::BuyProperty(); }

void UIManager::GrabStuff() { CityOps::GrabStuff(*this); }

void UIManager::Interact() { CityOps::Interact(); }

void UIManager::OpenDoor() {
  // The door is whatever the character's grabber has in view at the moment of the press. Anything
  // without the HDoor tag is ignored, so a new kind of door needs that tag to open.
  engine::GameObject* seen = CityOps::InView(CityDisplay::CharacterGrabber(GameManager::Instance()));
  FxManager* fx = FxManager::Instance();
  if (seen == nullptr || seen->tag != "HDoor" || fx == nullptr) return;
  fx->OpenDoor(seen->transform());
}

void UIManager::PauseGame() {
  if (engine::Animator* animator = anim.get()) animator->SetBool("Pause", true);
  // Pressing pause twice holds time once, because the flag is already set the second time. The hub
  // and the ads are each optional, so the pause works on a display that has neither.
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

void UIManager::SetPlaneTurnerState(bool dragged) { CityOps::SetPlaneTurnerState(*this, dragged); }

void UIManager::MakeCarJump() { CityOps::MakeCarJump(); }

void UIManager::JumpFromCar() { CityOps::JumpFromCar(); }

void UIManager::CarShoot() { CityOps::CarShoot(); }

void UIManager::OnHoverChanged() { CityOps::OnHoverChanged(*this); }

void UIManager::SetSLiderHeight(int min, int max) { CityOps::SetSLiderHeight(*this, min, max); }

void UIManager::ResetCar() { CityOps::ResetCar(*this); }

void UIManager::ShootFromPlane(bool shoot) { CityOps::ShootFromPlane(shoot); }

void UIManager::ShootFromHelicopter(bool shoot) { CityOps::ShootFromHelicopter(shoot); }

void UIManager::SetShootRockets(bool on) { CityOps::SetShootRockets(*this, on); }
void UIManager::SetShootBulletsH(bool on) { CityOps::SetShootBulletsH(*this, on); }

void UIManager::LookBack(bool back) { CityOps::LookBack(back); }

void UIManager::EnableSelfieUI(bool on) { CityOps::EnableSelfieUI(*this, on); }

void UIManager::SaveGame() { CityOps::SaveGame(*this); }

void UIManager::ActivateStuntMode() { CityOps::ActivateStuntMode(*this, kStuntScoreAtZero); }

void UIManager::HideStuntHelp() {
  SetActive(stuntHelp, false);
  // This gives back just the help's own hold. If the help was closed without having stopped time,
  // the flag is already false and nothing is resumed.
  HoldTime(stuntHelpPause_, false);
}

void UIManager::ShowMobile(bool show) { CityOps::ShowMobile(*this, show); }

void UIManager::DigitalButtonSound() { CityOps::DigitalButtonSound(); }

void UIManager::TryRevive() { CityOps::TryRevive(); }

void UIManager::Restart() { CityOps::Restart(); }

void UIManager::GoToMenu() {
  // All three holds are given back before the speed is reset. A flag left true would make the next
  // HoldTime(flag, true) on this display return early, and that pause would not stop time.
  HoldTime(menuPause_, false);
  HoldTime(mapPause_, false);
  HoldTime(stuntHelpPause_, false);
  if (TimeControl* keeper = TimeControl::Instance()) {
    keeper->SetNormal();
  } else {
    // The releases above touch the scale only if a flag was set. With no keeper and no pause in
    // force they do nothing, so the scale is put back here whatever it was.
    engine::Time::SetTimeScale(TimeControl::kNormalScale);
  }
  if (FxManager* fx = FxManager::Instance()) fx->SetTrees_Day();
  if (ProgressManager* progress = ProgressManager::Instance()) progress->LoadMenuScene();
  // The hub can exist while its character does not, so both are tested before the character is
  // changed.
  if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player) hub->player->BecomeJack();
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerBottom();
}

void UIManager::GoToSleep() {
  // The coroutine is looked up by its name and started on the hub, not on this display. The string
  // has to match the hub's own name for it, and without a hub the button does nothing.
  if (GameManager* hub = GameManager::Instance()) hub->StartCoroutine("StartSleepScene");
}

void UIManager::StartMiniGame(bool start) { CityOps::StartMiniGame(*this, start); }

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
    // The scale is set outright, not multiplied into the present one, so repeated calls with the
    // same state do not make the button grow. It also replaces any other size given to the button.
    t->SetLocalScale(engine::Vector3::one() * (held ? 1.1f : 1.0f));
  };
  show(crouchBtn, sit);
  show(proneBtn, prone);
}

}  // namespace game

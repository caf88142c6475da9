#pragma once
// The display operations written once for the city's display and the match's: the context
// and vehicle buttons, the shop and grab actions, the readouts and messages. Each works on
// the display's own same-named fields; what differs is the side `D`: which hub, sounds and
// grabbers serve the display, and the few steps only one of them takes.
//
// A side provides:
//   kName                               the display's name in log lines
//   using Display, Hub, Audio           the display, its hub (carToDrive, heliToDrive,
//                                       planeToDrive, planeCam, carCamInput, InTheCar) and its sounds
//   HubOf()                             the hub, or null
//   ViewGrabber(ui)                     the grabber the shop and grab buttons read
//   CharacterGrabber(hub)               the grabber of the character (Interact, OpenDoor)
//   CharacterBody(hub)                  the character's object, or null
//   kNotificationLayer                  animator layer of the notification's timer
//   AfterVehicleToggle(ui)              what the drive button hides once a vehicle changed hands
//   OpenDoor(ui)                        the door button
//   AfterShowMobile(ui)                 the phone's extra step
//   StuntModeOn(ui)                     stunt mode just switched on
//   MoneyLabel(ui)                      the money label
//   Thumbs(ui, scale)                   the big message's thumb icons

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/city/taxi_fx.h"
#include "game/core/progress_manager.h"
#include "game/fx/interactable.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"
#include "game/services/ad_manager.h"
#include "game/services/reward_gift.h"
#include "game/ui/frame_rate_text.h"
#include "game/ui/map_markers.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vehicle_type.h"
#include "game/vehicles/aviro_controls.h"
#include "game/vehicles/gas_motor.h"
#include "game/vehicles/heli_controller.h"
#include "game/vehicles/hover_motor.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/vehicle_parent.h"
#include "game/weapons/grabber.h"
#include "game/weapons/gun_id.h"

namespace game {

template <class D>
struct DisplayOps {
  using UI = typename D::Display;
  using Hub = typename D::Hub;
  using Audio = typename D::Audio;
  using Clip = typename Audio::Clip;

  static constexpr const char* kSavedMessage = "Game Saved";
  static constexpr const char* kNotSavedMessage = "Could not save the game";
  static constexpr const char* kMoneyBallName = "CMO(Clone)";
  static constexpr float kCarResetLift = 2.5f;
  static constexpr float kCarResetButtonDelay = 3.0f;

  static void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
  }
  static void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
  }
  static bool ActiveInHierarchy(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
  }
  static void Play(Clip Audio::*clip) {
    if (Audio* audio = Audio::Instance()) audio->PlayGlobalAudio(audio->*clip);
  }

  // --- Context buttons: each shows its button exactly when asked ---

  static void ShowMoneyButton(UI& ui, bool show) { Show(ui.moneyButton, show); }
  static void ShowDriveButton(UI& ui, bool show) { Show(ui.driveButton, show); }
  static void ShowWeaponBuyButton(UI& ui, bool show, bool tmpUnlock) {
    Show(ui.weaponBuyButton, show);
    engine::GameObject* button = ui.weaponBuyButton.get();
    if (button == nullptr || button->transform()->childCount() == 0) return;
    // A gun on trial has no price tag.
    if (engine::Transform* priceTag = button->transform()->GetChild(0)) priceTag->gameObject()->SetActive(!tmpUnlock);
  }
  static void ShowAmmoBuyButton(UI& ui, bool show) { Show(ui.ammoButton, show); }
  static void ShowGrabButton(UI& ui, bool show) { Show(ui.grabBtn, show); }
  static void ShowDoorButton(UI& ui, bool show) { Show(ui.doorBtn, show); }
  static void ShowInteractButton(UI& ui, bool show) { Show(ui.interactBtn, show); }
  static void ShowNosButton(UI& ui, bool active) { Show(ui.nosButton, active); }

  /// The desktop key of the context buttons: the first one showing runs. False when none shows.
  static bool RunFirstContextButton(UI& ui) {
    if (ActiveInHierarchy(ui.driveButton)) {
      ui.EnterExitCar();
    } else if (ActiveInHierarchy(ui.moneyButton)) {
      ui.CollectMoney();
    } else if (ActiveInHierarchy(ui.weaponBuyButton)) {
      ui.BuyTryWeapon(true);
    } else if (ActiveInHierarchy(ui.ammoButton)) {
      ui.BuyAmmo();
    } else if (ActiveInHierarchy(ui.grabBtn)) {
      ui.GrabStuff();
    } else if (ActiveInHierarchy(ui.interactBtn)) {
      ui.Interact();
    } else {
      return false;
    }
    return true;
  }

  // --- Vehicles ---

  static void EnterExitCar(UI& ui) {
    Hub* hub = D::HubOf();
    if (hub == nullptr) return;
    bool atHand = hub->InTheCar;
    switch (ui.vType) {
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
    if (atHand) D::AfterVehicleToggle(ui);
  }

  /// The car being driven, or null.
  static MobileInputGet* DrivenCar() {
    const Hub* hub = D::HubOf();
    return hub != nullptr && hub->InTheCar ? hub->carToDrive.get() : nullptr;
  }
  /// The helicopter being flown, or null.
  static HeliController* FlownHelicopter() {
    const Hub* hub = D::HubOf();
    return hub != nullptr && hub->InTheCar && !hub->carToDrive ? hub->heliToDrive.get() : nullptr;
  }
  /// The flight controls of the plane being flown, or null.
  static AviroControls* FlownPlane() {
    const Hub* hub = D::HubOf();
    if (hub == nullptr || !hub->InTheCar || !hub->planeToDrive) return nullptr;
    const auto* rig = hub->planeCam.get();
    AviroControls* controls = rig != nullptr ? rig->player.get() : nullptr;
    return controls != nullptr && controls->active ? controls : nullptr;
  }

  static void SetPlaneTurnerState(UI& ui, bool dragged) { ui.planeSteered = dragged; }
  static void MakeCarJump() {
    if (MobileInputGet* car = DrivenCar()) car->Jump();
  }
  static void JumpFromCar() {
    if (Hub* hub = D::HubOf()) hub->JumpFromVehicle();
  }
  static void CarShoot() {
    const MobileInputGet* car = DrivenCar();
    if (VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr) vehicle->ShootRocket();
  }
  static void OnHoverChanged(UI& ui) {
    const engine::Slider* slider = ui.hoverSlider.get();
    Hub* hub = D::HubOf();
    if (slider != nullptr && hub != nullptr) hub->SetHoverHeight(slider->value());
  }
  static void SetSLiderHeight(UI& ui, int min, int max) {
    const engine::GameObject* holder = ui.heightSlider.get();
    engine::Slider* slider = holder != nullptr ? holder->GetComponent<engine::Slider>() : nullptr;
    if (slider == nullptr) return;
    if (min > max) {
      engine::Log::Warning(std::string(D::kName) + ": hover range " + std::to_string(min) + ".." + std::to_string(max) + " refused");
      return;
    }
    slider->SetMinValue(static_cast<float>(min));
    slider->SetMaxValue(static_cast<float>(max));
  }
  static void ShowCarReset(UI& ui) { Show(ui.carResetBtn, true); }
  /// The driven car 2.5 m up, upright on its heading; the button back 3 s later.
  static void ResetCar(UI& ui) {
    MobileInputGet* car = DrivenCar();
    if (car == nullptr) return;
    engine::Transform* t = car->transform();
    t->SetPosition(t->position() + engine::Vector3::up() * kCarResetLift);
    t->SetRotation(engine::Quaternion::Euler(0.0f, t->eulerAngles().y, 0.0f));
    Show(ui.carResetBtn, false);
    ui.Invoke("ShowCarReset", kCarResetButtonDelay);
  }
  static void ShootFromPlane(bool shoot) {
    AviroControls* controls = FlownPlane();
    if (controls == nullptr) return;
    if (shoot) {
      controls->ShootRocket();
    } else {
      controls->CancelInvoke("ShootRocket");
    }
  }
  static void ShootFromHelicopter(bool shoot) {
    HeliController* heli = FlownHelicopter();
    if (heli == nullptr) return;
    if (shoot) {
      heli->ShootRocket();
    } else {
      heli->CancelInvoke("ShootRocket");
    }
  }
  static void SetShootRockets(UI& ui, bool on) { ui.shootRockets = on; }
  static void SetShootBulletsH(UI& ui, bool on) { ui.shootBulletsH = on; }
  static void LookBack(bool back) {
    if (Hub* hub = D::HubOf()) hub->Lookback(back);
  }
  static void ChangeCamAngle() {
    const Hub* hub = D::HubOf();
    if (hub == nullptr || !hub->InTheCar || !hub->carToDrive) return;
    if (auto* input = hub->carCamInput.get()) input->ChangeCameraAngle();
  }
  /// The stunt button: stunt mode toggled on the driven car, its image following.
  static void ActivateStuntMode(UI& ui, const char* scoreAtZero) {
    Hub* hub = D::HubOf();
    const bool on = hub != nullptr && hub->ActivateStunts();
    if (engine::Image* button = ui.stuntImg.get()) button->sprite = on ? ui.stuntOn : ui.stuntOff;
    SetText(ui.stuntScoreText, on ? scoreAtZero : "");
    if (on) D::StuntModeOn(ui);
  }
  /// The driven taxi's fittings, or null when it is no taxi of the job.
  static TaxiFx* DrivenTaxi() {
    const Hub* hub = D::HubOf();
    const MobileInputGet* car = hub != nullptr ? hub->carToDrive.get() : nullptr;
    const VehicleParent* vehicle = car != nullptr ? car->vp.get() : nullptr;
    if (vehicle == nullptr || !vehicle->crazyTaxi) return nullptr;
    return vehicle->GetComponent<TaxiFx>();
  }

  // --- Shop, grab and use ---

  static engine::GameObject* InView(const Grabber* probe) { return probe != nullptr ? probe->GetObjectInView() : nullptr; }

  static void CollectMoney(UI& ui) {
    engine::GameObject* seen = InView(D::ViewGrabber(ui));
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
  static void BuyTryWeapon(UI& ui, bool buy) {
    engine::GameObject* seen = InView(D::ViewGrabber(ui));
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
  static void BuyAmmo() {
    if (Inventory* inventory = Inventory::Instance()) inventory->BuyAmmo();
  }
  static void BuyProperty() {
    if (Inventory* inventory = Inventory::Instance()) inventory->BuyProperty();
  }
  /// The button toggles: grab what is in view, or let go of what is held.
  static void GrabStuff(UI& ui) {
    Hub* hub = D::HubOf();
    const Grabber* probe = D::ViewGrabber(ui);
    if (hub != nullptr && probe != nullptr) hub->GrabIt(!probe->IsGrabbing);
  }
  static void Interact() {
    engine::GameObject* seen = InView(D::CharacterGrabber(D::HubOf()));
    Interactable* target = seen != nullptr ? seen->GetComponent<Interactable>() : nullptr;
    if (target == nullptr) return;
    engine::Log::Info(seen->name);
    target->Interact(engine::Vector3::zero());
  }

  // --- Panels, phone, menus ---

  static void EnableSelfieUI(UI& ui, bool on) {
    auto showParent = [](const engine::Ref<engine::GameObject>& object, bool active) {
      const engine::GameObject* o = object.get();
      if (engine::Transform* parent = o != nullptr ? o->transform()->parent() : nullptr) parent->gameObject()->SetActive(active);
    };
    showParent(ui.FPSControls, !on);
    showParent(ui.Map, !on);
    Show(ui.Hud, !on);
    Show(ui.selfieUi, on);
  }
  static void SaveGame(UI& ui) {
    Inventory* inventory = Inventory::Instance();
    const bool saved = inventory != nullptr && inventory->SaveGameAll();
    ui.ShowMessage(saved ? kSavedMessage : kNotSavedMessage);
  }
  static void ShowMobile(UI& ui, bool show) {
    if (engine::Animator* animator = ui.anim.get()) animator->SetBool("ShowMob", show);
    Play(&Audio::woosh);
    if (!show) ui.DigitalButtonSound();
    D::AfterShowMobile(ui);
  }
  static void DigitalButtonSound() { Play(&Audio::DigiButton); }
  static void TryRevive() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedVideo(RewardGift::Revive);
  }
  static void Restart() {
    if (ProgressManager* progress = ProgressManager::Instance()) progress->Invoke("Restart", 0.1f);
  }
  /// Starts the mini-game in reach (the character leaves for it) or hands back.
  static void StartMiniGame(UI& ui, bool start) {
    engine::GameObject* game = ui.currentMiniGame.get();
    // No mini-game has been in reach yet (or it is gone): nothing to start or end.
    if (game == nullptr) return;
    game->SetActive(start);
    if (engine::GameObject* body = D::CharacterBody(D::HubOf())) body->SetActive(!start);
    ui.HideUI(start ? 0.0f : 1.0f);
    const Audio* audio = Audio::Instance();
    if (engine::AudioSource* ambience = audio != nullptr ? audio->dayAmb.get() : nullptr) {
      ambience->gameObject()->SetActive(!start);
    }
  }
  /// The whole display's alpha; it takes no presses at 0.
  static void HideUI(UI& ui, float alpha) {
    if (auto* group = ui.template GetComponent<engine::CanvasGroup>()) {
      group->alpha = alpha;
      group->interactable = alpha != 0.0f;
    }
  }

  // --- Readouts ---

  static void HighlightPowBtn(UI& ui, engine::Image* btn, bool hl) {
    if (btn != nullptr) btn->color = hl ? engine::Color::yellow() : engine::Color::white();
    Show(ui.slowMoTxt, hl);
  }
  static void UpdatePowerBar(UI& ui, float t) {
    if (engine::Image* fill = ui.slowMoSlider.get()) fill->SetFillAmount(t / 100.0f);
  }
  static void UpdateNos(UI& ui, float n) {
    if (engine::Slider* bar = ui.nosSlider.get()) bar->SetValue(n);
  }
  /// The stunt score line, and the money it earns.
  static void UpdateScore(UI& ui, const std::string& score, float currScore) {
    SetText(ui.stuntScoreText, score);
    int reward = engine::Mathf::TruncToInt(currScore / 10.0f);
    if (reward >= 1) {
      if (reward > 150) reward = 150 + (reward >= 450 ? engine::Random::Range(100, 200) : engine::Random::Range(0, 100));
      Play(&Audio::cash);
      if (Bank* bank = Bank::Instance()) {
        // The low-gravity cheat halves the reward.
        const int amount = engine::Physics::gravity().y == -2.0f ? reward / 2 : reward;
        bank->CollectMoney(amount);
        ui.ShowEarnedText(amount);
        ui.Flash();
      }
      if (TaxiFx* taxi = DrivenTaxi(); taxi != nullptr && taxi->passenger) {
        taxi->passenger->SetTrigger("Cheer");
        if (Audio* audio = Audio::Instance()) audio->PlayRandomHappyCheer();
      }
    }
    ui.lastScore = currScore;
  }
  static void UpdateMoneyText(UI& ui, int amount, bool showCLT) {
    D::MoneyLabel(ui);
    if (showCLT) ui.ShowEarnedText(amount);
  }
  /// "+ 200" for a gain, "-50" or "0" otherwise; cleared a second later.
  static void ShowEarnedText(UI& ui, int moneyEarned) {
    SetText(ui.moneyAddedText, moneyEarned > 0 ? "+ " + std::to_string(moneyEarned) : std::to_string(moneyEarned));
    ui.Invoke("ResetRewardText", 1.0f);
  }
  static void ResetRewardText(UI& ui) { SetText(ui.moneyAddedText, ""); }
  static void Flash(UI& ui) {
    if (engine::Animator* animator = ui.anim.get()) animator->SetTrigger("Flash");
  }
  /// The big message; "Comp" celebrates a mission, "Fail" mourns one.
  static void ShowMessage(UI& ui, const std::string& msg) {
    SetText(ui.taskCompleteTxt, msg);
    if (engine::Animator* animator = ui.anim.get()) animator->SetTrigger("ShowMsg");
    if (msg.find("Comp") != std::string::npos) {
      Play(&Audio::missionComplete);
      ui.ShowMissionStatus(false);
      ui.Flash();
      D::Thumbs(ui, 1.0f);
      ui.ShowNotification(true);
    } else if (msg.find("Fail") != std::string::npos) {
      ui.ShowMissionStatus(false);
      ui.Flash();
      D::Thumbs(ui, -1.0f);
    }
  }
  /// The short action message, in a random bright colour.
  static void ShowOtherMessage(UI& ui, const std::string& s) {
    if (engine::Text* text = ui.actionText.get()) {
      text->color = engine::Random::ColorHSV(0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f);
      text->color.a = 1.0f;
      text->SetText(s);
    }
    if (engine::Animator* animator = ui.anim.get()) animator->SetTrigger("AT");
  }
  static void ShowActionMessage(UI& ui, bool headShot) {
    ui.ShowOtherMessage(headShot ? "HeadShot" : RandomLine(ui.actionMsgs, "praise lines"));
  }
  static void ShowMissionStatus(UI& ui, bool show) {
    if (engine::Animator* animator = ui.anim.get()) animator->SetBool("MS", show);
  }
  static void UpdateMissionCounter(UI& ui, const std::string& s) { SetText(ui.timerTxt, s); }
  /// Starts the notification, or jumps its timer to the end.
  static void ShowNotification(UI& ui, bool show) {
    engine::Animator* animator = ui.anim.get();
    if (animator == nullptr) return;
    if (show) {
      animator->SetTrigger("Notif");
    } else {
      animator->Play("NTimer", D::kNotificationLayer, 0.99f);
    }
  }
  static void GameOver(UI& ui, bool show) {
    if (engine::Animator* animator = ui.anim.get()) animator->SetBool("GameOver", show);
    if (show) SetText(ui.gameOverTxt, RandomLine(ui.gameOverMsgs, "game-over lines"));
  }
  /// Colours the rocket lock-on indicator.
  static void ColorCH(UI& ui, engine::Color c) {
    if (engine::GameObject* lock = ui.ch_rocket.get()) {
      if (auto* image = lock->GetComponent<engine::Image>()) image->color = c;
    }
  }
  /// Frames over the real time since the last refresh: the repetition runs on game time,
  /// which slow motion stretches.
  static void UpdateFPS(UI& ui, float& refreshTime) {
    const float now = engine::Time::unscaledTime();
    const float elapsed = now - refreshTime;
    refreshTime = now;
    if (elapsed > 0.0f) SetText(ui.fps, FrameRateText::Of(ui.frames, elapsed));
    ui.frames = 0;
  }

  /// A waypoint where the map was tapped (a screen point): the map's marker there, the
  /// world marker under it.
  static void PlaceMarkerOnWorld(UI& ui, engine::Vector2 markerCanvasPos, float mapUnitsPerMetre) {
    engine::RectTransform* mapMarker = ui.marker.get();
    if (mapMarker == nullptr || !std::isfinite(markerCanvasPos.x) || !std::isfinite(markerCanvasPos.y)) return;
    mapMarker->gameObject()->SetActive(true);
    mapMarker->SyncUpward();
    mapMarker->transform()->SetPosition(engine::Vector3(markerCanvasPos.x, markerCanvasPos.y, 0.0f));
    const engine::Vector2 onMap = mapMarker->anchoredPosition();
    engine::Log::Info("Marker on the map at " + markerCanvasPos.ToString());
    const engine::Vector3 world(onMap.x / mapUnitsPerMetre, 0.0f, onMap.y / mapUnitsPerMetre);
    engine::Log::Info("Waypoint at " + world.ToString());
    Hub* hub = D::HubOf();
    if (hub == nullptr) return;
    if (engine::Transform* pillar = hub->worldMarker.get()) pillar->SetPosition(world);
    hub->ActivateMarker(true);
  }

  // The panels the vehicle hand-off switches.

  /// Seconds after entering a car before its reset button shows.
  static constexpr float kCarResetDelay = 3.0f;

  /// The crosshairs' group (the dot's parent) shown or hidden.
  static void ShowCrosshairs(UI& ui, bool show) {
    if (engine::GameObject* dot = ui.ch_dot.get()) {
      if (engine::Transform* group = dot->transform()->parent()) group->gameObject()->SetActive(show);
    }
  }
  /// In a car: its panel in place of the on-foot controls, the buttons the car has (nitro,
  /// drift, jump, rockets), the reset button a moment later.
  static void CarDisplay(UI& ui, const MobileInputGet& car, VehicleParent& vehicle) {
    Show(ui.CarControls, true);
    Show(ui.FPSControls, false);
    Show(ui.PlayMG_Btn, false);
    Show(ui.jumpOutCarBtn, true);
    ShowCrosshairs(ui, false);
    ui.Invoke("ShowCarReset", kCarResetDelay);
    if (engine::Image* button = ui.stuntImg.get()) button->sprite = ui.stuntOff;
    if (GasMotor* gas = dynamic_cast<GasMotor*>(vehicle.engine.get())) {
      ui.ShowNosButton(gas->canBoost);
      ui.UpdateNos(gas->canBoost ? gas->boost : 0.0f);
    }
    Show(ui.driftBtn, vehicle.wheels.size() > 3);
    Show(ui.carJumpBtn, car.backWheel.get() != nullptr);
    Show(ui.carShootBtn, !vehicle.rocket.empty());
  }
  /// A hover car's height slider, over its range.
  static void HoverDisplay(UI& ui, const HoverMotor& hover) {
    if (engine::Slider* slider = ui.hoverSlider.get()) {
      slider->SetMinValue(static_cast<float>(hover.minHeight));
      slider->SetMaxValue(static_cast<float>(hover.maxHeight));
    }
    Show(ui.heightSlider, true);
  }
  static void HeliDisplay(UI& ui) {
    if (engine::GameObject* panel = ui.HeliControls.get()) {
      panel->SetActive(true);
      if (panel->transform()->childCount() > 0) panel->transform()->GetChild(0)->gameObject()->SetActive(true);
    }
    Show(ui.FPSControls, false);
    Show(ui.PlayMG_Btn, false);
    ShowCrosshairs(ui, false);
  }
  static void PlaneDisplay(UI& ui) {
    Show(ui.FPSControls, false);
    Show(ui.PlayMG_Btn, false);
    Show(ui.planeControls, true);
    ShowCrosshairs(ui, false);
  }
  /// The on-foot display back, every vehicle panel away.
  static void FootDisplay(UI& ui) {
    ShowCrosshairs(ui, true);
    Show(ui.CarControls, false);
    Show(ui.HeliControls, false);
    Show(ui.planeControls, false);
    Show(ui.heightSlider, false);
    Show(ui.jumpOutCarBtn, false);
    Show(ui.FPSControls, true);
    ui.ShowDriveButton(false);
    ui.CancelInvoke("ShowCarReset");
    Show(ui.carResetBtn, false);
  }
  /// Out of a plane: its throttle back to zero.
  static void PlaneExitDisplay(UI& ui) {
    if (engine::Slider* throttle = ui.planeSpeed.get()) throttle->SetValue(0.0f);
  }
  /// The stunt detector the display reads; its line cleared when stunt mode goes off.
  static void StuntDisplay(UI& ui, StuntDetect* stunt, bool on) {
    ui.stunter = stunt;
    if (!on) SetText(ui.stuntTxt, "");
  }
  /// The stunt link and texts cleared.
  static void ClearStunts(UI& ui) {
    ui.stunter = nullptr;
    SetText(ui.stuntTxt, "");
    SetText(ui.stuntScoreText, "");
  }

  /// A waypoint at a world position: the world marker there and the map's marker over it.
  static void PlaceMarkerOnWorld(UI& ui, engine::Vector3 position) {
    if (Hub* hub = D::HubOf()) {
      if (engine::Transform* pillar = hub->worldMarker.get()) pillar->SetPosition(position);
      hub->ActivateMarker(true);
    }
    const engine::Vector3 onMap = MapMarkers::OnMap(position);
    if (engine::RectTransform* mapMarker = ui.marker.get()) {
      mapMarker->gameObject()->SetActive(true);
      mapMarker->SetAnchoredPosition({onMap.x, onMap.y});
    }
    engine::Log::Info("Waypoint at " + position.ToString() + ", on the map at " +
                      engine::Vector2(onMap.x, onMap.y).ToString());
  }
  /// The waypoint off: the world marker and the map's marker hidden.
  static void RemoveMarker(UI& ui) {
    if (Hub* hub = D::HubOf()) hub->ActivateMarker(false);
    if (engine::RectTransform* mapMarker = ui.marker.get()) mapMarker->gameObject()->SetActive(false);
  }
  /// The map image takes the zoom slider's value as its scale.
  static void OnMapZoomed(UI& ui, float value) {
    engine::RectTransform* image = ui.mapImage.get();
    if (image == nullptr || !std::isfinite(value)) return;
    image->transform()->SetLocalScale(engine::Vector3::one() * value);
  }
  /// The map image at the opening zoom, centred on the character.
  static void LocatePlayerOnMap(UI& ui) {
    engine::RectTransform* image = ui.mapImage.get();
    if (image == nullptr) return;
    image->transform()->SetLocalScale(engine::Vector3::one() * UIManager::kMapOpenScale);
    if (engine::Slider* zoom = ui.mapZSlider.get()) zoom->SetValue(UIManager::kMapOpenScale);
    if (const engine::GameObject* body = D::CharacterBody(D::HubOf())) {
      const engine::Vector3 at = body->transform()->position();
      image->SetAnchoredPosition(UIManager::MapCentring(at.x, at.z));
    }
  }
  /// The player's arrow on the open map where the character stands, turned its way; the
  /// arrow's parent (the layer the police markers go on), or null.
  static engine::Transform* PlaceMapArrow(UI& ui) {
    engine::RectTransform* arrow = ui.mapPlayerPos.get();
    if (arrow == nullptr) return nullptr;
    if (const engine::GameObject* body = D::CharacterBody(D::HubOf())) {
      const engine::Transform* at = body->transform();
      arrow->transform()->SetLocalPosition(MapMarkers::OnMap(at->position()));
      arrow->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -at->eulerAngles().y));
    }
    return arrow->transform()->parent();
  }

  // Built by append: GCC 12's -O3 warns falsely about "literal" + string.
  /// A uniformly random line of `lines`; empty, with a log line, when there is none.
  static std::string RandomLine(const std::vector<std::string>& lines, const char* what) {
    if (lines.empty()) {
      engine::Log::Warning(std::string(D::kName) + ": no " + what + " to show");
      return {};
    }
    return lines[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lines.size())))];
  }
};

}  // namespace game

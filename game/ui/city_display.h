#pragma once
// The city's side of the shared display operations: the hub, its sounds, the camera's and
// the player's grabbers, and the steps only the city's display takes.

#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/ui/display_ops.h"
#include "game/ui/ui_manager.h"

namespace game {

struct CityDisplay {
  using Display = UIManager;
  using Hub = GameManager;
  using Audio = AudioManager;
  static constexpr const char* kName = "UIManager";
  static constexpr int kNotificationLayer = UIManager::kNotificationLayer;

  static Hub* HubOf() { return GameManager::Instance(); }
  static Grabber* ViewGrabber(UIManager& ui) { return ui.grabber.get(); }
  static Grabber* CharacterGrabber(const Hub* hub) {
    const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
    return character != nullptr ? character->gb.get() : nullptr;
  }
  static engine::GameObject* CharacterBody(const Hub* hub) {
    return hub != nullptr && hub->player ? hub->player->gameObject() : nullptr;
  }
  /// The phone goes away with its sounds; the mini-game offer and the wanted note too.
  static void AfterVehicleToggle(UIManager& ui) {
    ui.ShowMobile(false);
    DisplayOps<CityDisplay>::Show(ui.PlayMG_Btn, false);
    DisplayOps<CityDisplay>::Show(ui.wanted_msg, false);
  }
  static void AfterShowMobile(UIManager& ui) { ui.UpdateClock(); }
  /// The first time on this device the stunt help stops time until it is put away.
  static void StuntModeOn(UIManager& ui) {
    if (engine::PlayerPrefs::GetInt(MyPlayerPrefs::FirstStunt, MyPlayerPrefs::FirstStuntDefault) != 1) return;
    DisplayOps<CityDisplay>::Show(ui.stuntHelp, true);
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::FirstStunt, 0);
    ui.HoldTime(ui.stuntHelpPause_, true);
  }
  static void MoneyLabel(UIManager& ui) {
    if (const Bank* bank = Bank::Instance()) DisplayOps<CityDisplay>::SetText(ui.moneyText, std::to_string(bank->MyMoney) + "$");
  }
  static void Thumbs(UIManager& ui, float s) {
    for (const auto& thumb : ui.thumbs) {
      if (engine::RectTransform* rect = thumb.get()) rect->transform()->SetLocalScale(engine::Vector3(s, s, s));
    }
  }
};

using CityOps = DisplayOps<CityDisplay>;

}  // namespace game

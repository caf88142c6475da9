#pragma once
// The match's side of the shared display operations: the match manager, its sounds, the
// local avatar's grabber, and the steps only the match's display takes.

#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/ui/display_ops.h"

namespace game {

/// The match's side of the display operations.
struct MatchDisplay {
  using Display = MPUIManager;
  using Hub = MPGameManager;
  using Audio = MPAudioManager;
  static constexpr const char* kName = "MPUIManager";
  static constexpr int kNotificationLayer = MPUIManager::kNotificationLayer;

  static Hub* HubOf() { return MPGameManager::Instance(); }
  /// The local avatar's grabber serves every button that reads what is in view.
  static Grabber* CharacterGrabber(const Hub* hub) {
    const MPPlayerController* me = hub != nullptr ? hub->playerAvatar.get() : nullptr;
    return me != nullptr ? me->gb.get() : nullptr;
  }
  static Grabber* ViewGrabber(MPUIManager&) { return CharacterGrabber(HubOf()); }
  static engine::GameObject* CharacterBody(const Hub* hub) {
    return hub != nullptr && hub->playerAvatar ? hub->playerAvatar->gameObject() : nullptr;
  }
  /// No wanted note and no phone to put away: only the mini-game offer goes.
  static void AfterVehicleToggle(MPUIManager& ui) { DisplayOps<MatchDisplay>::Show(ui.PlayMG_Btn, false); }
  /// No clock on the match's phone.
  static void AfterShowMobile(MPUIManager&) {}
  /// No first-stunt help in a match.
  static void StuntModeOn(MPUIManager&) {}
  /// No money label in a match.
  static void MoneyLabel(MPUIManager&) {}
  /// The match's message has no thumbs.
  static void Thumbs(MPUIManager&, float) {}
};

using MatchOps = DisplayOps<MatchDisplay>;

}  // namespace game

#pragma once
// The multiplayer menu (scene 7): map and mode choice, the play buttons (quick match,
// random map, private room by code), the progress and error windows, and the
// disconnection window with its reconnect.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/room_callbacks.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class CharacterCustomiser;

class MPMenuUI : public engine::Component, public engine::RoomCallbacks {
 public:
  static constexpr const char* kConnectingText = "Connecting To Server";

  /// The code typed to join a private room.
  engine::Ref<engine::InputField> privateRoomName;
  /// The play button creates a private room instead of joining a match.
  bool Create_Private = false;
  /// Shown until the menu finds the connection, and whenever it is lost.
  engine::Ref<engine::GameObject> disconnectWIndow;
  /// Tells that no private room of the typed code was found.
  engine::Ref<engine::GameObject> errorWindow;
  engine::Ref<engine::Text> connectingTxt;
  /// The highlight under the chosen map, and the frame of the chosen mode.
  engine::Ref<engine::RectTransform> mapRing;
  engine::Ref<engine::RectTransform> mode_selection_frame;
  /// 1 Free for All, 2 Team DeathMatch.
  int32_t game_mode = 1;
  /// The ping display handed to the connection manager.
  engine::Ref<engine::Text> pingTxt;
  int32_t dots = 0;
  /// The connecting bar of a region change.
  engine::Ref<engine::GameObject> serverLoadingBar;
  /// The progress window; its first child's text tells what is happening.
  engine::Ref<engine::GameObject> joinProg;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SelectMap(int mapId);
  void SelectGameMode(int mode_id);
  void JoinRoomRandom();
  void JoinRandomMap();
  void CreatePrivateRoom();
  void JoinPrivateRoom();
  void SetPrivateRoomFlag(bool b);
  void CheckConnection();
  void TryReconnecting();
  void AnimateConnectingText();

  void OnDisconnected(engine::DisconnectCause cause) override;
  void OnConnectedToMaster() override;
  void OnJoinRoomFailed(int32_t code, const std::string& message) override;

  /// The ring's x under map `mapId`.
  static float MapRingX(int mapId);

  const engine::MethodTable& Methods() const override;

  // The costume store and its prize chest.
  /// The store on the preview character.
  engine::Ref<CharacterCustomiser> playerMaker;
  /// Shown for the store and for the chest; the menu's own canvas is the basic menu.
  engine::Ref<engine::GameObject> vuccoPanel, chestPanel;
  /// Builds the store's buttons, reads the costume file and dresses the preview.
  void MakeStore();
  /// Opens or closes the store; closing writes the costume file.
  void OpenVucco(bool open);
  /// The chest view, from the store or the basic menu.
  void ShowChestView();
  void CloseVuccoChest();
  /// Asks for the costume-chest video; its reward is GiveVuccoItem.
  void OpenChest();
  void GiveVuccoItem();
  void ShowBasicMenu(bool show);

 private:
  void ShowProgress(const std::string& text);
};

}  // namespace game

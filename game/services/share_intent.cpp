/*
 * Sends the current room's name as plain text through the share chooser. A press of the button
 * runs ShareText, which takes the name from roomName and hands it to a coroutine. That coroutine
 * polls isFocus_, kept by the focus callback, before clearing isProcessing_.
 */
#include "game/services/share_intent.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/share_sheet.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

void ShareIntent::Awake() {
  isFocus_ = engine::Engine::Current().applicationFocused();
  // A source assigned before Awake stays; the default gives an empty name without a connection
  // manager, which ShareText refuses.
  if (!roomName) {
    roomName = [] {
      const PhotonManager* connection = PhotonManager::Instance();
      return connection != nullptr ? connection->GetRoomName() : std::string();
    };
  }
}

void ShareIntent::Start() {
  if (engine::Button* button = shareButton.get()) {
    engine::Ref<ShareIntent> self(this);
    button->onClick.AddListener([self] {
      if (ShareIntent* share = self.get()) share->ShareText();
    });
  }
}

void ShareIntent::OnApplicationFocus(bool focused) { isFocus_ = focused; }

void ShareIntent::ShareText() {
  if (isProcessing_) return;
  std::string room = roomName ? roomName() : std::string();
  if (room.empty()) {
    engine::Log::Warning("ShareIntent: not in a room; no room code to share");
    return;
  }
  isProcessing_ = true;
  // A failed start takes the flag back, or every later press would return at the top.
  if (!StartCoroutine(ShareRoutine(std::move(room)))) isProcessing_ = false;
}

engine::Routine ShareIntent::ShareRoutine(std::string room) {
  engine::ShareIntent send;
  send.type = "text/plain";
  send.subject = kSubject;
  send.text = room;
  send.chooserTitle = kChooserTitle;
  engine::ShareSheet::Current().StartIntent(send);
  // The chooser takes the focus; the button works again once it is back.
  co_await engine::WaitUntil([this] { return isFocus_; });
  isProcessing_ = false;
}

}  // namespace game

/*
 * Forwards a button press to the match display, or logs a warning when there is no display.
 */
#include "game/multiplayer/disconnection_ui.h"

#include "engine/core/log.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

void DisconnectionUI::GotoMenu() {
  if (MPUIManager* display = MPUIManager::Instance()) {
    display->GoToMainMenu();
  } else {
    engine::Log::Warning("DisconnectionUI: no match display to leave through");
  }
}

}  // namespace game

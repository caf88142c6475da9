/*
 * Shows the player count and passes two panel commands on to the network manager. The label is
 * rewritten each frame while both it and the manager exist; without a manager the commands do
 * nothing.
 */
#include "game/multiplayer/dev_tools.h"

#include "engine/core/engine.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

DevTools* DevTools::Instance() { return engine::Singleton<DevTools>::Get(); }

void DevTools::Awake() { engine::Singleton<DevTools>::Set(this); }

// Clears the shared instance only if it is this one, so a later panel's registration survives.
void DevTools::OnDestroy() { engine::Singleton<DevTools>::ClearIf(this); }

void DevTools::Update() {
  engine::Text* text = infoTxt.get();
  const PhotonManager* network = PhotonManager::Instance();
  if (text != nullptr && network != nullptr) text->SetText("Total Players in server: " + network->GetPlayerCount());
}

void DevTools::ForceLoad() {
  if (PhotonManager* network = PhotonManager::Instance()) network->LoadMpGame();
}

void DevTools::CloseRoom() {
  if (PhotonManager* network = PhotonManager::Instance()) network->CloseRoom();
}

}  // namespace game

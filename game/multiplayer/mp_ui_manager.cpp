#include "game/multiplayer/mp_ui_manager.h"

#include "engine/core/engine.h"
#include "game/core/loader.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
constexpr int kMainMenuIndex = 1;
}  // namespace

MPUIManager* MPUIManager::Instance() { return engine::Singleton<MPUIManager>::Get(); }

void MPUIManager::Awake() { engine::Singleton<MPUIManager>::Set(this); }

void MPUIManager::OnDestroy() { engine::Singleton<MPUIManager>::ClearIf(this); }

void MPUIManager::GoToMainMenu() {
  if (PhotonManager* network = PhotonManager::Instance()) network->DisconnectFromPhoton();
  if (Loader* loader = Loader::Instance()) loader->StartLoading(kMainMenuIndex, 0);
}

}  // namespace game

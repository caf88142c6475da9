#include "game/multiplayer/photon_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ui/menu_ui.h"

namespace game {

namespace {
// How long the connection window shows its dots before the failure is reported.
constexpr float kUnavailableDelay = 1.0f;
}  // namespace

PhotonManager* PhotonManager::Instance() { return engine::Singleton<PhotonManager>::Get(); }

void PhotonManager::Awake() {
  engine::Singleton<PhotonManager>::Set(this);
  clientSettings.gameVersion = MenuUI::kAppVersion;
}

void PhotonManager::OnDestroy() { engine::Singleton<PhotonManager>::ClearIf(this); }

void PhotonManager::ConnectToPhoton() {
  // The online game is not part of this build: say so, and let the menu show the
  // failure the way a lost connection would.
  engine::Log::Warning("PhotonManager: the room service is not available in this build");
  if (MenuUI* menu = menuUi.get()) menu->ShowConnectionProgress();
  if (!IsInvoking("ReportUnavailable")) Invoke("ReportUnavailable", kUnavailableDelay);
}

bool PhotonManager::IsConnected() const {
  const engine::RoomClient* client = gameObject()->engine().FindModule<engine::RoomClient>();
  return client != nullptr && client->IsConnected();
}

void PhotonManager::OnDisconnected(engine::DisconnectCause cause) {
  engine::Log::Info(std::string(engine::DisconnectCauseName(cause)));
  if (changingServer) {
    engine::Log::Info("Changing server");
    return;
  }
  if (MenuUI* menu = menuUi.get()) menu->FailedToConnect();
}

void PhotonManager::ReportUnavailable() { OnDisconnected(engine::DisconnectCause::ExceptionOnConnect); }

const engine::MethodTable& PhotonManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<PhotonManager>(
      "PhotonManager", {{"ReportUnavailable", &PhotonManager::ReportUnavailable}});
  return table;
}

}  // namespace game

#pragma once
// The one connection object for online play, on the bootstrap object. For now it holds
// the client settings and reports back to the main menu; matchmaking and the match come
// with the online game itself.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/disconnect_cause.h"
#include "engine/net/room_client.h"

namespace game {

class MenuUI;

class PhotonManager : public engine::Component {
 public:
  static PhotonManager* Instance();

  /// The main menu, which registers itself when it is created; may be absent.
  engine::Ref<MenuUI> menuUi;
  /// A region change is under way (a disconnect is expected).
  bool changingServer = false;
  /// The client configuration: app id, version and region.
  engine::RoomClientSettings clientSettings;

  void Awake() override;
  void OnDestroy() override;

  /// Connects with the client settings and shows the menu's connection progress.
  void ConnectToPhoton();
  bool IsConnected() const;
  /// The version string of the client settings.
  const std::string& GetPhotonAppVersion() const { return clientSettings.gameVersion; }
  void OnDisconnected(engine::DisconnectCause cause);

  const engine::MethodTable& Methods() const override;

 private:
  void ReportUnavailable();
};

}  // namespace game

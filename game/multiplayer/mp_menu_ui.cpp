#include "game/multiplayer/mp_menu_ui.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/room_client.h"
#include "engine/ui/canvas.h"
#include "game/core/loader.h"
#include "game/customisation/character_customiser.h"
#include "game/services/ad_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/region_manager.h"

namespace game {

namespace {
constexpr float kCheckDelay = 0.75f;
constexpr float kDotsPeriod = 0.3f;
constexpr float kRingY = 132.0f;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void MPMenuUI::Awake() {
  if (PhotonManager* network = PhotonManager::Instance()) {
    engine::Log::Info("version : " + network->GetPhotonAppVersion());
    network->mpMenu = engine::Ref<MPMenuUI>(this);
  }
  gameObject()->engine().Module<engine::RoomClient>().AddCallbackTarget(this);
}

void MPMenuUI::OnDestroy() {
  if (auto* client = gameObject()->engine().FindModule<engine::RoomClient>()) client->RemoveCallbackTarget(this);
}

void MPMenuUI::Start() {
  PhotonManager* network = PhotonManager::Instance();
  if (network != nullptr) SelectMap(network->selectedMapId);
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  Invoke("CheckConnection", kCheckDelay);
  MakeStore();
  if (network == nullptr) return;
  network->Join_Private_Room = false;
  SelectGameMode(network->selected_game_mode);
  network->SetPingText(pingTxt.get());
}

float MPMenuUI::MapRingX(int mapId) {
  if (mapId == 0) return 23.0f;
  if (mapId == 1) return 252.0f;
  return 485.0f;
}

void MPMenuUI::SelectMap(int mapId) {
  if (engine::RectTransform* ring = mapRing.get()) ring->SetAnchoredPosition({MapRingX(mapId), kRingY});
  if (PhotonManager* network = PhotonManager::Instance()) network->selectedMapId = mapId;
}

void MPMenuUI::SelectGameMode(int mode_id) {
  game_mode = mode_id;
  if (PhotonManager* network = PhotonManager::Instance()) network->selected_game_mode = mode_id;
  if (engine::RectTransform* frame = mode_selection_frame.get()) {
    frame->SetAnchoredPosition({15.0f, 250.0f - 125.0f * static_cast<float>(mode_id)});
  }
}

void MPMenuUI::ShowProgress(const std::string& text) {
  engine::GameObject* window = joinProg.get();
  if (window == nullptr) return;
  if (window->transform()->childCount() > 0) {
    if (auto* label = window->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()) label->SetText(text);
  }
  window->SetActive(true);
}

void MPMenuUI::JoinRoomRandom() {
  if (Create_Private) {
    CreatePrivateRoom();
    return;
  }
  ShowProgress("Finding Match...");
  if (PhotonManager* network = PhotonManager::Instance()) network->JoinRandomSelectedMap();
}

void MPMenuUI::CreatePrivateRoom() {
  ShowProgress("Creating Private Room...");
  if (PhotonManager* network = PhotonManager::Instance()) network->CreatePrivateRoom();
}

void MPMenuUI::JoinRandomMap() {
  ShowProgress("Finding Match...");
  if (PhotonManager* network = PhotonManager::Instance()) network->JoinRandomMap();
}

void MPMenuUI::JoinPrivateRoom() {
  const engine::InputField* field = privateRoomName.get();
  if (field == nullptr || field->text().empty()) return;
  std::string code = field->text();
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ShowProgress("Joining Private Room...");
  if (PhotonManager* network = PhotonManager::Instance()) {
    network->Join_Private_Room = true;
    network->JoinPrivateRoom(code);
  }
}

void MPMenuUI::SetPrivateRoomFlag(bool b) { Create_Private = b; }

void MPMenuUI::OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {
  engine::Log::Info("Join room fail");
  PhotonManager* network = PhotonManager::Instance();
  // The join that was sent decides, whichever handler ran first.
  if (network != nullptr && network->LastJoinWasByCode()) {
    engine::Log::Info("Could not join private room");
    Show(errorWindow, true);
    network->Join_Private_Room = false;
  }
  Show(joinProg, false);
}

void MPMenuUI::CheckConnection() {
  const PhotonManager* network = PhotonManager::Instance();
  if (network != nullptr && network->IsConnected()) Show(disconnectWIndow, false);
}

void MPMenuUI::OnDisconnected(engine::DisconnectCause /*cause*/) {
  const PhotonManager* network = PhotonManager::Instance();
  if (network != nullptr && network->changingServer) {
    engine::Log::Info("Changing server");
    return;
  }
  if (network == nullptr || !network->IsConnected()) {
    Show(disconnectWIndow, true);
    // A region change that failed: the bar has nothing left to wait for.
    Show(serverLoadingBar, false);
    CancelInvoke("AnimateConnectingText");
    Show(joinProg, false);
  }
}

void MPMenuUI::TryReconnecting() {
  if (PhotonManager* network = PhotonManager::Instance()) network->ConnectToPhoton();
  CancelInvoke("AnimateConnectingText");
  InvokeRepeating("AnimateConnectingText", kDotsPeriod, kDotsPeriod);
}

void MPMenuUI::AnimateConnectingText() {
  dots = dots >= 3 ? 1 : dots + 1;
  if (engine::Text* text = connectingTxt.get()) text->SetText(kConnectingText + std::string(static_cast<size_t>(dots), '.'));
}

void MPMenuUI::OnConnectedToMaster() {
  Show(disconnectWIndow, false);
  CancelInvoke("AnimateConnectingText");
  if (auto* regions = GetComponent<RegionManager>()) regions->SetLabel();
  Show(serverLoadingBar, false);
}

void MPMenuUI::MakeStore() {
  CharacterCustomiser* store = playerMaker.get();
  if (store == nullptr) return;
  store->MakeVuccoStore();
  store->GetAnimations();
  store->LoadCostume();
}

void MPMenuUI::ShowBasicMenu(bool show) {
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(show);
}

void MPMenuUI::OpenVucco(bool open) {
  Show(vuccoPanel, open);
  ShowBasicMenu(!open);
  if (!open) {
    if (CharacterCustomiser* store = playerMaker.get()) store->MakeAnimations();
  }
}

void MPMenuUI::ShowChestView() {
  Show(vuccoPanel, false);
  ShowBasicMenu(false);
  Show(chestPanel, true);
}

void MPMenuUI::CloseVuccoChest() {
  Show(chestPanel, false);
  ShowBasicMenu(true);
}

void MPMenuUI::OpenChest() {
  AdManager* ads = AdManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("MPMenuUI: no advertising here; no chest video");
    return;
  }
  ads->ShowRewardedVideo(RewardGift::Vucco, {engine::Ref<engine::Component>(this), [this](int gift) {
                                               if (gift == RewardGift::Vucco) GiveVuccoItem();
                                             }});
}

void MPMenuUI::GiveVuccoItem() {
  engine::Log::Info("giving item");
  if (CharacterCustomiser* store = playerMaker.get()) store->UnlockVuccoItem();
}

const engine::MethodTable& MPMenuUI::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MPMenuUI>(
      "MPMenuUI",
      {{"CheckConnection", &MPMenuUI::CheckConnection}, {"AnimateConnectingText", &MPMenuUI::AnimateConnectingText}});
  return table;
}

}  // namespace game

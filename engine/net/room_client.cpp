#include "engine/net/room_client.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/enet_library.h"
#include "engine/net/net_text.h"
#include "engine/net/network_view.h"
#include "engine/net/server_time.h"

namespace engine {

namespace {
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kStreamChannel = 1;
constexpr double kPingInterval = 1.0;
constexpr int kMaxEventsPerService = 10000;

using net_text::Quote;
}  // namespace

struct RoomClient::Transport {
  EnetLibrary library;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  ~Transport() {
    if (host != nullptr) enet_host_destroy(host);
  }
};

RoomClient::RoomClient(Engine& engine)
    : engine_(engine), local_(std::make_unique<RoomPlayer>(*this, 0, std::string(), true)) {}

RoomClient::~RoomClient() {
  if (room_) room_->Clear();
  if (transport_ && transport_->peer != nullptr) enet_peer_disconnect_now(transport_->peer, 0);
  transport_.reset();
}

// --- connection ---

bool RoomClient::ConnectUsingSettings(const RoomClientSettings& settings) {
  settings_ = settings;
  std::string code = settings_.fixedRegion;
  if (code.empty() && !settings_.regions.empty()) code = settings_.regions.entries().front().code;
  return ConnectToRegion(code);
}

bool RoomClient::ConnectToRegion(std::string_view code) {
  const RegionEntry* entry = settings_.regions.Find(code);
  if (entry == nullptr) {
    Log::Warning("Room client: no server for region " + Quote(code));
    return false;
  }
  const RegionEntry target = *entry;
  if (transport_) Disconnect();
  return ConnectTo(target.host, target.port, target.code);
}

bool RoomClient::ConnectTo(const std::string& host, uint16_t port, const std::string& region) {
  auto transport = std::make_unique<Transport>();
  if (!transport->library.ok()) {
    Log::Error("Room client: ENet did not start");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0) {
    Log::Warning("Room client: cannot resolve " + host);
    return false;
  }
  address.port = port;
  transport->host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (transport->host == nullptr) {
    Log::Error("Room client: cannot open a socket");
    return false;
  }
  transport->peer = enet_host_connect(transport->host, &address, 2, 0);
  if (transport->peer == nullptr) {
    Log::Error("Room client: cannot connect to " + host + ":" + std::to_string(port));
    return false;
  }
  transport_ = std::move(transport);
  connecting_ = true;
  ready_ = false;
  region_ = region;
  return true;
}

void RoomClient::Disconnect() {
  if (!transport_) return;
  enet_peer_disconnect_now(transport_->peer, 0);
  enet_host_flush(transport_->host);
  Lost(DisconnectCause::DisconnectByClientLogic);
}

void RoomClient::Lost(DisconnectCause cause) {
  transport_.reset();
  connecting_ = false;
  ready_ = false;
  pendingOp_ = false;
  inbox_.clear();
  ClearRoom();
  inbox_.push_back({{}, true, cause});
}

void RoomClient::SetNickName(std::string_view name) {
  local_->SetNickNameLocal(std::string(name));
  if (ready_) Send(NetMessage::Make(NetOp::SetNickname, {WireValue::OfString(std::string(name))}));
}

bool RoomClient::Send(const NetMessage& message, bool reliable) {
  if (!transport_ || transport_->peer == nullptr) return false;
  std::string error;
  auto bytes = message.Encode(&error);
  if (!bytes) {
    Log::Warning("Room client did not send op " + std::to_string(static_cast<int>(message.op)) + ": " + error);
    return false;
  }
  ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  if (enet_peer_send(transport_->peer, reliable ? kReliableChannel : kStreamChannel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

int32_t RoomClient::LocalMs() const {
  const double ms = std::clamp(engine_.RealtimeSinceStartup() * 1000.0, 0.0, 1e15);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms) & 0xffffffffu));
}

int32_t RoomClient::ServerTimestamp() const {
  if (!synced_) return 0;
  const double elapsed = std::clamp((engine_.RealtimeSinceStartup() - syncLocal_) * 1000.0, 0.0, 1e15);
  return static_cast<int32_t>(syncStamp_ + static_cast<uint32_t>(static_cast<uint64_t>(elapsed) & 0xffffffffu));
}

double RoomClient::ServerTimeSeconds() const { return static_cast<uint32_t>(ServerTimestamp()) / 1000.0; }

// --- callbacks ---

void RoomClient::AddCallbackTarget(RoomCallbacks* target) {
  if (target == nullptr) return;
  for (const Target& t : targets_) {
    if (t.target == target) return;
  }
  auto* object = dynamic_cast<Object*>(target);
  targets_.push_back({target, Ref<Object>(object), object != nullptr});
}

void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) {
  std::erase_if(targets_, [&](const Target& t) { return t.target == target; });
}

template <class Fn>
void RoomClient::Emit(Fn&& fn) {
  std::erase_if(targets_, [](const Target& t) { return t.hasGuard && !t.guard; });
  const std::vector<Target> snapshot = targets_;
  for (const Target& t : snapshot) {
    if (t.hasGuard && !t.guard) continue;
    const bool registered = std::any_of(targets_.begin(), targets_.end(), [&](const Target& r) { return r.target == t.target; });
    if (registered) fn(*t.target);
  }
}

// --- rooms ---

bool RoomClient::CanSend(const char* what) const {
  if (!ready_) {
    Log::Warning(std::string(what) + " refused: not connected to the room server");
    return false;
  }
  if (room_ || pendingOp_) {
    Log::Warning(std::string(what) + " refused: already in or joining a room");
    return false;
  }
  return true;
}

bool RoomClient::CreateRoom(std::string_view name, const RoomOptions& options) {
  if (!CanSend("CreateRoom")) return false;
  WireTable keys;
  for (const std::string& key : options.lobbyKeys) keys.Set(key, WireValue::Null());
  pendingOp_ = Send(NetMessage::Make(
      NetOp::CreateRoom, {WireValue::OfString(std::string(name)), WireValue::OfBool(options.isVisible),
                          WireValue::OfBool(options.isOpen), WireValue::OfByte(options.maxPlayers),
                          WireValue::OfTable(keys), WireValue::OfTable(options.customProperties),
                          WireValue::OfTable(local_->customProperties())}));
  return pendingOp_;
}

bool RoomClient::JoinRoom(std::string_view name) {
  if (!CanSend("JoinRoom")) return false;
  pendingOp_ = Send(NetMessage::Make(NetOp::JoinRoom, {WireValue::OfString(std::string(name)),
                                                       WireValue::OfTable(local_->customProperties())}));
  return pendingOp_;
}

bool RoomClient::JoinRandomRoom(const WireTable& expectedProperties, uint8_t expectedMaxPlayers) {
  if (!CanSend("JoinRandomRoom")) return false;
  pendingOp_ = Send(NetMessage::Make(NetOp::JoinRandom, {WireValue::OfTable(expectedProperties),
                                                         WireValue::OfByte(expectedMaxPlayers),
                                                         WireValue::OfTable(local_->customProperties())}));
  return pendingOp_;
}

bool RoomClient::LeaveRoom() {
  if (!room_) {
    Log::Warning("LeaveRoom refused: not in a room");
    return false;
  }
  return Send(NetMessage::Make(NetOp::LeaveRoom, {}));
}

bool RoomClient::isMasterClient() const {
  return inRoom() && room_->masterClientId() == local_->actorNumber();
}

RoomPlayer* RoomClient::masterClient() const {
  return inRoom() ? room_->GetPlayer(room_->masterClientId()) : nullptr;
}

void RoomClient::SendPlayerProperties(RoomPlayer& player, const WireTable& changes) {
  if (!inRoom()) return;
  Send(NetMessage::Make(NetOp::SetPlayerProps, {WireValue::OfInt(player.actorNumber()), WireValue::OfTable(changes)}));
}

void RoomClient::SendRoomProperties(const WireTable& changes) {
  if (!inRoom()) return;
  Send(NetMessage::Make(NetOp::SetRoomProps, {WireValue::OfTable(changes)}));
}

void RoomClient::SendRoomFlag(uint8_t flag, bool value) {
  if (!inRoom()) return;
  Send(NetMessage::Make(NetOp::SetRoomFlag, {WireValue::OfByte(flag), WireValue::OfBool(value)}));
}

void RoomClient::ClearRoom() {
  // A client out of the room keeps none of its network objects.
  for (int32_t id : viewOrder_) {
    auto it = views_.find(id);
    if (it != views_.end() && it->second && it->second->gameObject() != nullptr) {
      engine_.Destroy(it->second->gameObject());
    }
  }
  views_.clear();
  viewOrder_.clear();
  if (room_) room_->Clear();
  room_.reset();
  roomReady_ = false;
  roomCreated_ = false;
  local_->SetActorNumber(0);
}

// --- network objects ---

void RoomClient::ClaimIdentity(NetworkView& view) {
  if (!hasPending_) return;
  view.SetIdentity(pending_.viewId, pending_.owner, pending_.roomObject);
  hasPending_ = false;
}

void RoomClient::ForgetView(NetworkView& view) {
  auto it = views_.find(view.viewId());
  if (it != views_.end() && (it->second.get() == &view || !it->second)) {
    views_.erase(it);
    std::erase(viewOrder_, view.viewId());
  }
}

NetworkView* RoomClient::GetView(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it != views_.end() ? it->second.get() : nullptr;
}

int32_t RoomClient::NextViewId(bool roomObject) {
  if (roomObject) {
    for (int32_t i = 0; i < kViewsPerActor - 1; ++i) {
      const int32_t id = (lastRoomViewId_ + i) % (kViewsPerActor - 1) + 1;
      if (views_.find(id) == views_.end()) {
        lastRoomViewId_ = id;
        return id;
      }
    }
    return 0;
  }
  const int32_t base = local_->actorNumber() * kViewsPerActor;
  for (int32_t i = 0; i < kViewsPerActor - 1; ++i) {
    const int32_t slot = (nextOwnView_ - 1 + i) % (kViewsPerActor - 1) + 1;
    if (views_.find(base + slot) == views_.end()) {
      nextOwnView_ = slot % (kViewsPerActor - 1) + 1;
      return base + slot;
    }
  }
  return 0;
}

GameObject* RoomClient::CreateObject(std::string_view templateName, const Vector3& position,
                                     const Quaternion& rotation, int32_t viewId, int32_t owner, bool roomObject,
                                     uint8_t group) {
  pending_ = {viewId, owner, roomObject};
  hasPending_ = true;
  GameObject* object = engine_.Instantiate(templateName, position, rotation);
  hasPending_ = false;
  if (object == nullptr) return nullptr;
  NetworkView* view = object->GetComponent<NetworkView>();
  if (view == nullptr) view = object->AddComponent<NetworkView>();
  view->SetIdentity(viewId, owner, roomObject);
  view->group = group;
  views_[viewId] = Ref<NetworkView>(view);
  viewOrder_.push_back(viewId);
  return object;
}

GameObject* RoomClient::InstantiateAs(bool roomObject, std::string_view templateName, const Vector3& position,
                                      const Quaternion& rotation, uint8_t group) {
  const std::string what = "Network instantiation of " + Quote(templateName);
  if (!inRoom()) {
    Log::Warning(what + " refused: not in a room");
    return nullptr;
  }
  if (roomObject && !isMasterClient()) {
    Log::Warning(what + " refused: only the master client creates room objects");
    return nullptr;
  }
  if (!engine_.HasTemplate(templateName)) {
    Log::Warning(what + " refused: no such template");
    return nullptr;
  }
  const int32_t viewId = NextViewId(roomObject);
  if (viewId == 0) {
    Log::Warning(what + " refused: no free view id");
    return nullptr;
  }
  const int32_t owner = roomObject ? 0 : local_->actorNumber();
  GameObject* object = CreateObject(templateName, position, rotation, viewId, owner, roomObject, group);
  if (object == nullptr) return nullptr;
  Send(NetMessage::Make(NetOp::Instantiate,
                        {WireValue::OfString(std::string(templateName)), WireValue::OfVector3(position),
                         WireValue::OfFloat(rotation.x), WireValue::OfFloat(rotation.y), WireValue::OfFloat(rotation.z),
                         WireValue::OfFloat(rotation.w), WireValue::OfInt(viewId), WireValue::OfBool(roomObject),
                         WireValue::OfByte(group)}));
  return object;
}

GameObject* RoomClient::Instantiate(std::string_view templateName, const Vector3& position,
                                    const Quaternion& rotation, uint8_t group) {
  return InstantiateAs(false, templateName, position, rotation, group);
}

GameObject* RoomClient::InstantiateRoomObject(std::string_view templateName, const Vector3& position,
                                              const Quaternion& rotation, uint8_t group) {
  return InstantiateAs(true, templateName, position, rotation, group);
}

bool RoomClient::Destroy(GameObject* object) {
  NetworkView* view = object != nullptr ? object->GetComponent<NetworkView>() : nullptr;
  if (view == nullptr) {
    Log::Warning("Network destroy refused: not a network object");
    return false;
  }
  if (!inRoom() || !view->isMine()) {
    Log::Warning("Network destroy of view " + std::to_string(view->viewId()) + " refused: not its owner");
    return false;
  }
  Send(NetMessage::Make(NetOp::Destroy, {WireValue::OfInt(view->viewId())}));
  ForgetView(*view);
  engine_.Destroy(object);
  return true;
}

void RoomClient::DestroyViewsOf(int32_t actor) {
  std::vector<int32_t> gone;
  for (int32_t id : viewOrder_) {
    auto it = views_.find(id);
    if (it == views_.end() || !it->second) continue;
    NetworkView* view = it->second.get();
    if (!view->isRoomObject() && view->ownerActor() == actor) gone.push_back(id);
  }
  for (int32_t id : gone) {
    if (NetworkView* view = GetView(id)) {
      GameObject* object = view->gameObject();
      ForgetView(*view);
      engine_.Destroy(object);
    }
  }
}

// --- calls ---

void RoomClient::SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int32_t actor,
                         std::vector<WireValue> args) {
  const std::string what = "RPC " + Quote(method);
  if (!inRoom()) {
    Log::Warning(what + " not sent: not in a room");
    return;
  }
  if (view.viewId() == 0) {
    Log::Warning(what + " not sent: the view has no id");
    return;
  }
  const int32_t me = local_->actorNumber();
  const bool toSelf = target == RpcTarget::Player && actor == me;
  const bool masterIsMe = target == RpcTarget::MasterClient && isMasterClient();
  const bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered || toSelf || masterIsMe;
  // Buffered calls go to the server even when only this client hears them now.
  if (!toSelf && !masterIsMe) {
    std::vector<WireValue> fields = {WireValue::OfInt(view.viewId()), WireValue::OfString(std::string(method)),
                                     WireValue::OfByte(static_cast<uint8_t>(target)), WireValue::OfInt(actor)};
    fields.insert(fields.end(), args.begin(), args.end());
    if (!Send(NetMessage::Make(NetOp::Rpc, std::move(fields)))) return;
  }
  if (runHere) {
    RpcInfo info{Ref<RoomPlayer>(local_.get()), me, Ref<Component>(&view), ServerTimestamp()};
    view.RunRpc(method, args, info);
  }
}

// --- incoming ---

void RoomClient::Service() {
  int handled = 0;
  ENetEvent event;
  while (transport_ && handled < kMaxEventsPerService && enet_host_service(transport_->host, &event, 0) > 0) {
    ++handled;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connecting_ = false;
        Send(NetMessage::Make(NetOp::Hello, {WireValue::OfString(settings_.appId),
                                             WireValue::OfString(settings_.gameVersion),
                                             WireValue::OfString(local_->nickName())}));
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        inbox_.push_back({std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength), false,
                           DisconnectCause::None});
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        DisconnectCause cause = DisconnectCause::ClientTimeout;
        if (connecting_) {
          cause = DisconnectCause::ExceptionOnConnect;
        } else if (event.data == static_cast<enet_uint32>(NetKick::ServerStopping)) {
          cause = DisconnectCause::ServerStopping;
        } else if (event.data != 0) {
          cause = DisconnectCause::DisconnectByServerLogic;
        }
        // The peer is gone: drop it before the host goes so nothing touches it again.
        transport_->peer = nullptr;
        Lost(cause);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  while (!inbox_.empty() && queueRunning_) {
    Incoming incoming = std::move(inbox_.front());
    inbox_.pop_front();
    if (incoming.lost) {
      Emit([&](RoomCallbacks& t) { t.OnDisconnected(incoming.cause); });
      continue;
    }
    std::string error;
    auto message = NetMessage::Decode(incoming.bytes, &error);
    if (!message) {
      Log::Warning("Room client dropped a malformed message: " + error);
      continue;
    }
    Process(*message);
  }
}

void RoomClient::Process(const NetMessage& m) {
  switch (m.op) {
    case NetOp::Welcome: {
      syncStamp_ = static_cast<uint32_t>(m.Int(0));
      syncLocal_ = engine_.RealtimeSinceStartup();
      synced_ = true;
      playerCount_ = m.Int(1);
      const RegionList announced = RegionList::FromTable(m.Table(2));
      for (const RegionEntry& e : announced.entries()) {
        if (settings_.regions.Find(e.code) == nullptr) settings_.regions.Set(e);
      }
      ready_ = true;
      lastPing_ = -1e9;
      Emit([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      return;
    }
    case NetOp::Pong: {
      const int32_t rtt = std::max(0, ServerTime::Diff(LocalMs(), m.Int(0)));
      ping_ = rtt;
      syncStamp_ = static_cast<uint32_t>(m.Int(1)) + static_cast<uint32_t>(rtt / 2);
      syncLocal_ = engine_.RealtimeSinceStartup();
      synced_ = true;
      playerCount_ = m.Int(2);
      return;
    }
    case NetOp::Failed: OnFailed(m); return;
    case NetOp::Joined: OnJoined(m); return;
    case NetOp::PlayerInfo:
      if (room_ && !roomReady_) {
        if (m.Int(0) == local_->actorNumber()) {
          local_->properties() = m.Table(2);
          room_->ListLocal(local_.get());
        } else {
          auto player = std::make_unique<RoomPlayer>(*this, m.Int(0), m.Str(1), false);
          player->properties() = m.Table(2);
          room_->AddPlayer(std::move(player));
        }
      }
      return;
    case NetOp::JoinDone:
      if (!room_) return;
      roomReady_ = true;
      pendingOp_ = false;
      if (roomCreated_) Emit([](RoomCallbacks& t) { t.OnCreatedRoom(); });
      Emit([](RoomCallbacks& t) { t.OnJoinedRoom(); });
      SyncScene();
      return;
    case NetOp::PlayerJoined: {
      if (!inRoom()) return;
      auto player = std::make_unique<RoomPlayer>(*this, m.Int(0), m.Str(1), false);
      player->properties() = m.Table(2);
      if (RoomPlayer* added = room_->AddPlayer(std::move(player))) {
        Emit([&](RoomCallbacks& t) { t.OnPlayerEnteredRoom(*added); });
      }
      return;
    }
    case NetOp::PlayerLeft: OnPlayerLeft(m.Int(0), m.Int(1)); return;
    case NetOp::LeftRoom:
      ClearRoom();
      Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
      Emit([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      return;
    case NetOp::RoomProps:
      if (!inRoom()) return;
      room_->properties().Merge(m.Table(1));
      Emit([&](RoomCallbacks& t) { t.OnRoomPropertiesUpdate(m.Table(1)); });
      if (m.Table(1).Find(kSceneKey) != nullptr) SyncScene();
      return;
    case NetOp::RoomFlags:
      if (room_) room_->SetFlags(m.Bool(0), m.Bool(1));
      return;
    case NetOp::PlayerProps: {
      if (!inRoom()) return;
      RoomPlayer* player = room_->GetPlayer(m.Int(1));
      if (player == nullptr) return;
      player->properties().Merge(m.Table(2));
      Emit([&](RoomCallbacks& t) { t.OnPlayerPropertiesUpdate(*player, m.Table(2)); });
      return;
    }
    case NetOp::NickChanged:
      if (inRoom()) {
        if (RoomPlayer* player = room_->GetPlayer(m.Int(0))) player->SetNickNameLocal(m.Str(1));
      }
      return;
    case NetOp::RpcEvent: OnRpcEvent(m); return;
    case NetOp::Instantiated: OnInstantiated(m); return;
    case NetOp::Destroyed:
      if (NetworkView* view = GetView(m.Int(0))) {
        GameObject* object = view->gameObject();
        ForgetView(*view);
        engine_.Destroy(object);
      }
      return;
    case NetOp::StreamEvent: OnStreamEvent(m); return;
    default:
      Log::Warning("Room client ignored op " + std::to_string(static_cast<int>(m.op)) + " from the server");
      return;
  }
}

void RoomClient::OnFailed(const NetMessage& m) {
  const auto op = static_cast<NetOp>(m.Byte(0));
  const int32_t code = m.Int(1);
  const std::string message = m.Str(2);
  switch (op) {
    case NetOp::CreateRoom:
      pendingOp_ = false;
      Emit([&](RoomCallbacks& t) { t.OnCreateRoomFailed(code, message); });
      return;
    case NetOp::JoinRoom:
      pendingOp_ = false;
      Emit([&](RoomCallbacks& t) { t.OnJoinRoomFailed(code, message); });
      return;
    case NetOp::JoinRandom:
      pendingOp_ = false;
      Emit([&](RoomCallbacks& t) { t.OnJoinRandomFailed(code, message); });
      return;
    default: Log::Warning("Room server refused op " + std::to_string(static_cast<int>(op)) + ": " + message); return;
  }
}

void RoomClient::OnJoined(const NetMessage& m) {
  ClearRoom();
  room_ = std::make_unique<Room>(*this, m.Str(1));
  roomCreated_ = m.Bool(0);
  room_->SetFlags(m.Bool(2), m.Bool(3));
  room_->SetMaxPlayers(m.Byte(4));
  room_->lobbyKeysMutable() = m.Table(5);
  room_->properties() = m.Table(6);
  local_->SetActorNumber(m.Int(7));
  room_->SetMaster(m.Int(8));
  lastRoomViewId_ = std::clamp(m.Int(9), 0, kViewsPerActor - 1);
  nextOwnView_ = 1;
}

void RoomClient::OnPlayerLeft(int32_t actor, int32_t master) {
  if (!inRoom()) return;
  DestroyViewsOf(actor);
  const bool switched = master != room_->masterClientId();
  room_->SetMaster(master);
  std::unique_ptr<RoomPlayer> gone = room_->RemovePlayer(actor);
  if (gone) Emit([&](RoomCallbacks& t) { t.OnPlayerLeftRoom(*gone); });
  if (switched && room_) {
    if (RoomPlayer* now = room_->GetPlayer(master)) Emit([&](RoomCallbacks& t) { t.OnMasterClientSwitched(*now); });
  }
  if (gone) gone->Release();
}

void RoomClient::OnRpcEvent(const NetMessage& m) {
  if (!inRoom()) return;
  const int32_t sender = m.Int(0);
  const std::string method = m.Str(3);
  NetworkView* view = GetView(m.Int(2));
  if (view == nullptr) {
    Log::Warning("Received RPC " + Quote(method) + " for view " + std::to_string(m.Int(2)) + " that does not exist");
    return;
  }
  RpcInfo info{Ref<RoomPlayer>(room_->GetPlayer(sender)), sender, Ref<Component>(view), m.Int(1)};
  view->RunRpc(method, m.Tail(), info);
}

void RoomClient::OnInstantiated(const NetMessage& m) {
  if (!inRoom()) return;
  const int32_t viewId = m.Int(7);
  const bool roomObject = m.Bool(8);
  if (roomObject) lastRoomViewId_ = std::max(lastRoomViewId_, std::clamp(viewId, 0, kViewsPerActor - 1));
  const std::string templateName = m.Str(1);
  if (GetView(viewId) != nullptr) {
    Log::Warning("Network object " + Quote(templateName) + " ignored: view " + std::to_string(viewId) + " exists");
    return;
  }
  if (!engine_.HasTemplate(templateName)) {
    Log::Warning("Network object " + Quote(templateName) + " has no template here");
    return;
  }
  const Quaternion rotation(m.Float(3), m.Float(4), m.Float(5), m.Float(6));
  CreateObject(templateName, m.Vec(2), rotation, viewId, m.Int(0), roomObject, m.Byte(9));
}

void RoomClient::OnStreamEvent(const NetMessage& m) {
  if (!inRoom()) return;
  NetworkView* view = GetView(m.Int(1));
  if (view == nullptr || view->isMine()) return;
  const auto tail = m.Tail();
  NetStream stream(false, std::vector<WireValue>(tail.begin(), tail.end()));
  for (const Ref<NetBehaviour>& observed : view->observed) {
    if (observed) observed->OnSerializeView(stream);
  }
}

void RoomClient::SendStreams() {
  if (!inRoom() || settings_.serializationRate <= 0) return;
  const double now = engine_.RealtimeSinceStartup();
  if (now - lastStream_ < 1.0 / settings_.serializationRate) return;
  lastStream_ = now;
  for (int32_t id : viewOrder_) {
    NetworkView* view = GetView(id);
    if (view == nullptr || view->observed.empty() || !view->isMine()) continue;
    NetStream stream(true);
    for (const Ref<NetBehaviour>& observed : view->observed) {
      if (observed) observed->OnSerializeView(stream);
    }
    if (stream.count() == 0) continue;
    std::vector<WireValue> fields = {WireValue::OfInt(id)};
    fields.insert(fields.end(), stream.values().begin(), stream.values().end());
    Send(NetMessage::Make(NetOp::Stream, std::move(fields)), false);
  }
}

// --- scenes ---

void RoomClient::LoadLevel(int buildIndex) {
  if (loading_ && !loading_->isDone && loadingIndex_ == buildIndex) return;  // already under way
  if (isMasterClient() && automaticallySyncScene) {
    WireTable scene;
    scene.Set(kSceneKey, WireValue::OfInt(buildIndex));
    room_->SetCustomProperties(scene);
  }
  loading_ = engine_.LoadSceneAsync(buildIndex);
  loadingIndex_ = buildIndex;
  queueRunning_ = loading_ == nullptr || loading_->isDone;
}

void RoomClient::SyncScene() {
  if (!automaticallySyncScene || !inRoom() || isMasterClient()) return;
  const WireValue* value = room_->customProperties().Find(kSceneKey);
  if (value == nullptr || value->AsInt() == nullptr) return;
  const int index = *value->AsInt();
  if (loading_ && !loading_->isDone) {
    if (loadingIndex_ == index) return;
  } else if (engine_.activeScene() != nullptr && engine_.activeScene()->buildIndex() == index) {
    return;
  }
  LoadLevel(index);
}

// --- frame hooks ---

namespace {
/// The instance's real time, so that region pings follow the harness's clock in tests.
class InstanceClock final : public Clock {
 public:
  explicit InstanceClock(Engine& engine) : engine_(engine) {}
  double Now() override { return engine_.RealtimeSinceStartup(); }

 private:
  Engine& engine_;
};
}  // namespace

bool RoomClient::PingRegions(double timeoutSeconds) {
  if (!regionPinger_) regionPinger_ = std::make_unique<RegionPinger>(std::make_shared<InstanceClock>(engine_));
  if (settings_.regions.empty()) {
    Log::Warning("Region ping: no regions known");
    return false;
  }
  return regionPinger_->Start(settings_.regions, timeoutSeconds);
}

int RoomClient::GetRegionPing(std::string_view code) const { return regionPinger_ ? regionPinger_->PingOf(code) : -1; }
bool RoomClient::regionPingsDone() const { return !regionPinger_ || regionPinger_->done(); }
std::string RoomClient::BestRegion() const { return regionPinger_ ? regionPinger_->BestRegion() : std::string(); }

void RoomClient::OnDispatch() {
  if (regionPinger_ && !regionPinger_->done()) regionPinger_->Service();
  if (transport_ && ready_) {
    const double now = engine_.RealtimeSinceStartup();
    if (now - lastPing_ >= kPingInterval) {
      lastPing_ = now;
      Send(NetMessage::Make(NetOp::Ping, {WireValue::OfInt(LocalMs())}));
    }
  }
  Service();
  if (queueRunning_) SendStreams();
}

void RoomClient::OnFrameEnd() {
  if (loading_ && loading_->isDone) {
    loading_.reset();
    loadingIndex_ = -1;
    queueRunning_ = true;
  }
  if (transport_) enet_host_flush(transport_->host);
}

void RoomClient::OnShutdown() {
  if (transport_ && transport_->peer != nullptr) {
    enet_peer_disconnect_now(transport_->peer, 0);
    enet_host_flush(transport_->host);
  }
  transport_.reset();
  ready_ = false;
}

}  // namespace engine

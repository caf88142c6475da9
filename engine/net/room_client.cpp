/*
 * Runs a client's link to a room server and keeps the room, its players and its network objects in
 * step with it. Each frame OnDispatch polls the transport into inbox_, hands the queued messages
 * to Process, and sends the ping and state streams when due; OnFrameEnd flushes them. Joining
 * takes a Joined message, the player infos and then JoinDone, and pendingOp_ blocks a second
 * request meanwhile. While a scene loads, queueRunning_ holds the inbox back. Every lost link ends
 * in Lost, except at shutdown or destruction.
 */
#include "engine/net/room_client.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/net_bundle.h"
#include "engine/net/net_message.h"
#include "engine/net/net_stream.h"
#include "engine/net/net_text.h"
#include "engine/net/network_view.h"
#include "engine/net/room_transport.h"

namespace engine {

namespace {
// Bounds one Service call, so that a burst of events cannot hold up the frame; what is left waits
// for the next call.
constexpr int kMaxEventsPerService = 10000;

using net_text::Quote;
}  // namespace

// The local player exists before any room, with actor number 0, and the same object is reused in
// each room.
RoomClient::RoomClient(Engine& engine)
    : engine_(engine), local_(new RoomPlayer(*this, 0, std::string(), true)), views_(engine) {}

RoomClient::~RoomClient() {
  if (room_) room_->Clear();
  if (transport_) transport_->DisconnectNow();
  transport_.reset();
}

// --- connection ---

bool RoomClient::ConnectUsingSettings(const RoomClientSettings& settings) {
  settings_ = settings;
  std::string code = settings_.fixedRegion;
  // Without a fixed region the first one listed is used.
  if (code.empty() && !settings_.regions.empty()) code = settings_.regions.entries().front().code;
  return ConnectToRegion(code);
}

bool RoomClient::ConnectToRegion(std::string_view code) {
  const RegionEntry* entry = settings_.regions.Find(code);
  if (entry == nullptr) {
    Log::Warning("Room client: no server for region " + Quote(code));
    return false;
  }
  // Copied because entry points into settings_.regions, which must not change under it while
  // Disconnect tears the old room down.
  const RegionEntry target = *entry;
  if (transport_) Disconnect();
  return ConnectTo(target.host, target.port, target.code);
}

// Nothing is touched unless the transport opens. True means only that connecting has begun: ready_
// waits for the server's Welcome.
bool RoomClient::ConnectTo(const std::string& host, uint16_t port, const std::string& region) {
  std::unique_ptr<RoomTransport> transport = RoomTransport::Open(host, port);
  if (!transport) return false;
  transport_ = std::move(transport);
  connecting_ = true;
  ready_ = false;
  region_ = region;
  return true;
}

void RoomClient::Disconnect() {
  if (!transport_) return;
  transport_->DisconnectNow();
  // The last chance to send, since Lost drops the transport.
  transport_->Flush();
  Lost(DisconnectCause::DisconnectByClientLogic);
}

// Puts the client back to unconnected. The inbox is emptied first so that messages of the old link
// cannot act on the cleared state, and then a single lost marker is queued. OnDisconnected
// therefore comes from Service and not from inside the caller, and it comes ahead of anything a
// new connection delivers.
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
  // Before Welcome the name is only stored; the Hello carries it if the link is not up yet.
  if (ready_) Send(NetMessage::Make(NetOp::SetNickname, {WireValue::OfString(std::string(name))}));
}

bool RoomClient::Send(const NetMessage& message, bool reliable) {
  // No log here: callers see false. Encoding errors are logged below, because they point at the
  // message's own content.
  if (!transport_ || !transport_->hasPeer()) return false;
  std::string error;
  auto bytes = message.Encode(&error);
  if (!bytes) {
    Log::Warning("Room client did not send op " + std::to_string(static_cast<int>(message.op)) + ": " + error);
    return false;
  }
  return transport_->Send(*bytes, reliable);
}

int32_t RoomClient::ServerTimestamp() const { return clock_.Timestamp(engine_.RealtimeSinceStartup()); }

double RoomClient::ServerTimeSeconds() const { return clock_.Seconds(engine_.RealtimeSinceStartup()); }

// --- callbacks ---

void RoomClient::AddCallbackTarget(RoomCallbacks* target) { callbacks_.Add(target); }

void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) { callbacks_.Remove(target); }

// --- rooms ---

bool RoomClient::CanSend(const char* what) const {
  // ready_ is set by Welcome and stays set when a room is left, so another room can follow on the
  // same link.
  if (!ready_) {
    Log::Warning(std::string(what) + " refused: not connected to the room server");
    return false;
  }
  // room_ exists from Joined on and pendingOp_ covers the time before it, so two requests cannot
  // overlap.
  if (room_ || pendingOp_) {
    Log::Warning(std::string(what) + " refused: already in or joining a room");
    return false;
  }
  return true;
}

bool RoomClient::CreateRoom(std::string_view name, const RoomOptions& options) {
  if (!CanSend("CreateRoom")) return false;
  WireTable keys;
  // The table serves as a list of names here, so the values are null.
  for (const std::string& key : options.lobbyKeys) keys.Set(key, WireValue::Null());
  // Taking the result of Send means that a request which never left does not block the next one.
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
  // This only asks. The room and its objects stay until the server's LeftRoom arrives, so messages
  // in between still find them.
  return Send(NetMessage::Make(NetOp::LeaveRoom, {}));
}

bool RoomClient::isMasterClient() const {
  return inRoom() && room_->masterClientId() == local_->actorNumber();
}

RoomPlayer* RoomClient::masterClient() const {
  return inRoom() ? room_->GetPlayer(room_->masterClientId()) : nullptr;
}

void RoomClient::SendPlayerProperties(RoomPlayer& player, const WireTable& changes) {
  // Outside a room the change is not sent, and nothing is logged.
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
  views_.DestroyAll();
  // Players are released after the network objects, which may still refer to them while being
  // destroyed.
  if (room_) room_->Clear();
  room_.reset();
  roomReady_ = false;
  roomCreated_ = false;
  // Back to 0, the number for being in no room; the next Joined sets a new one.
  local_->SetActorNumber(0);
}

// --- network objects ---

GameObject* RoomClient::InstantiateAs(bool roomObject, std::string_view templateName, const Vector3& position,
                                      const Quaternion& rotation, uint8_t group) {
  // Checks run from cheapest to costliest in effect: nothing is built or given an id until the
  // room, the role and the template are known to be right. Each refusal logs its reason and
  // returns null.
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
  const int32_t viewId = views_.NextId(roomObject, local_->actorNumber());
  if (viewId == 0) {
    Log::Warning(what + " refused: no free view id");
    return nullptr;
  }
  // Owner 0 leaves a room object with the room, so whoever is master controls it, also after a
  // switch.
  const int32_t owner = roomObject ? 0 : local_->actorNumber();
  // Built here first and announced afterwards, so a template that builds nothing is not announced
  // to the others.
  GameObject* object = views_.Spawn(templateName, position, rotation, viewId, owner, roomObject, group);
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
  // isMine() covers a room object the master controls as well as an object this client owns.
  if (!inRoom() || !view->isMine()) {
    Log::Warning("Network destroy of view " + std::to_string(view->viewId()) + " refused: not its owner");
    return false;
  }
  Send(NetMessage::Make(NetOp::Destroy, {WireValue::OfInt(view->viewId())}));
  // Taken out at once, so that streams and arriving calls stop finding the view however long the
  // engine takes to destroy the object.
  views_.Forget(*view);
  engine_.Destroy(object);
  return true;
}

bool RoomClient::SendOwnership(NetworkView& view, bool take) {
  const std::string what = std::string(take ? "Ownership request" : "Ownership release") + " of view " +
                           std::to_string(view.viewId());
  if (!inRoom() || view.viewId() == 0) {
    Log::Warning(what + " refused: not a network object of this room");
    return false;
  }
  if (!view.isRoomObject()) {
    Log::Warning(what + " refused: only room objects change hands");
    return false;
  }
  const int32_t me = local_->actorNumber();
  // Already held counts as success, without troubling the server.
  if (take && view.ownerActor() == me) return true;
  if (!take && view.ownerActor() != me) {
    Log::Warning(what + " refused: this client does not hold it");
    return false;
  }
  // The state it was left in goes out ahead of the hand-back, on the same ordered
  // channel, so the master's copy takes it up from there.
  if (!take) SendStreamOf(view, true);
  // owner_ is not changed here. It changes when the server's OwnerChanged arrives, so true means
  // that the request went out and not that it was granted.
  return Send(NetMessage::Make(NetOp::Ownership, {WireValue::OfInt(view.viewId()), WireValue::OfBool(take)}));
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
  // All and AllBuffered run here and also go to the server. A call to this client itself, by actor
  // number or as master, runs here and is not sent.
  const bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered || toSelf || masterIsMe;
  // Buffered calls go to the server even when only this client hears them now.
  if (!toSelf && !masterIsMe) {
    std::vector<WireValue> fields = {WireValue::OfInt(view.viewId()), WireValue::OfString(std::string(method)),
                                     WireValue::OfByte(static_cast<uint8_t>(target)), WireValue::OfInt(actor)};
    fields.insert(fields.end(), args.begin(), args.end());
    // A call that could not be sent is not run here either, so this client does not act on
    // something the others will not hear.
    if (!Send(NetMessage::Make(NetOp::Rpc, std::move(fields)))) return;
  }
  if (runHere) {
    // The same information an arriving call carries, with this client as sender and the estimated
    // server time as its timestamp.
    RpcInfo info{Ref<RoomPlayer>(local_.get()), me, Ref<Component>(&view), ServerTimestamp()};
    view.RunRpc(method, args, info);
  }
}

// --- incoming ---

void RoomClient::Service() {
  int handled = 0;
  RoomTransport::Event event;
  // transport_ is tested on every turn because a Disconnected event resets it inside the loop.
  while (transport_ && handled < kMaxEventsPerService && transport_->Poll(event)) {
    ++handled;
    switch (event.kind) {
      case RoomTransport::Event::Kind::Connected:
        connecting_ = false;
        // The first message on a new link; the server's Welcome is what makes the client ready.
        Send(NetMessage::Make(NetOp::Hello, {WireValue::OfString(settings_.appId),
                                             WireValue::OfString(settings_.gameVersion),
                                             WireValue::OfString(local_->nickName())}));
        break;
      case RoomTransport::Event::Kind::Received:
        if (NetBundle::IsBundle(event.bytes)) {
          std::vector<std::span<const uint8_t>> parts;
          std::string error;
          if (!NetBundle::Split(event.bytes, parts, &error)) {
            Log::Warning("Room client dropped a malformed bundle: " + error);
            break;
          }
          // The parts are views into event.bytes, which the next Poll may overwrite, so each is
          // copied into its own inbox entry. Their order is kept.
          for (std::span<const uint8_t> part : parts) {
            inbox_.push_back({std::vector<uint8_t>(part.begin(), part.end()), false, DisconnectCause::None});
          }
          break;
        }
        inbox_.push_back({std::move(event.bytes), false, DisconnectCause::None});
        break;
      case RoomTransport::Event::Kind::Disconnected: {
        // Still connecting means that the server was not reached. After that a data value of 0 is
        // taken as a timeout, ServerStopping has its own cause, and any other value counts as a
        // decision of the server.
        DisconnectCause cause = DisconnectCause::ClientTimeout;
        if (connecting_) {
          cause = DisconnectCause::ExceptionOnConnect;
        } else if (event.data == static_cast<uint32_t>(NetKick::ServerStopping)) {
          cause = DisconnectCause::ServerStopping;
        } else if (event.data != 0) {
          cause = DisconnectCause::DisconnectByServerLogic;
        }
        Lost(cause);
        break;
      }
      case RoomTransport::Event::Kind::None: break;
    }
  }
  // queueRunning_ is tested before each message because handling one may start a scene load. The
  // rest then stays queued in order until the load is done.
  while (!inbox_.empty() && queueRunning_) {
    // Moved out and popped before it is handled: a callback may call Disconnect, which clears
    // inbox_ and would destroy a message still in use.
    Incoming incoming = std::move(inbox_.front());
    inbox_.pop_front();
    if (incoming.lost) {
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnDisconnected(incoming.cause); });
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
      clock_.OnWelcome(static_cast<uint32_t>(m.Int(0)), engine_.RealtimeSinceStartup());
      playerCount_ = m.Int(1);
      const RegionList announced = RegionList::FromTable(m.Table(2));
      for (const RegionEntry& e : announced.entries()) {
        // An announced region is added only if its code is new, so addresses from the settings win
        // over the server's.
        if (settings_.regions.Find(e.code) == nullptr) settings_.regions.Set(e);
      }
      // Set before the callback, so that a target can create or join a room from inside it.
      ready_ = true;
      callbacks_.Emit([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      return;
    }
    case NetOp::Pong:
      clock_.OnPong(m.Int(0), static_cast<uint32_t>(m.Int(1)), engine_.RealtimeSinceStartup());
      playerCount_ = m.Int(2);
      return;
    case NetOp::Failed: OnFailed(m); return;
    case NetOp::Joined: OnJoined(m); return;
    case NetOp::PlayerInfo:
      // These describe the players already present and count only between Joined and JoinDone;
      // later arrivals come as PlayerJoined.
      if (room_ && !roomReady_) {
        if (m.Int(0) == local_->actorNumber()) {
          // Joined has already set the local actor number, which both the comparison above and the
          // place in the list depend on.
          local_->properties() = m.Table(2);
          room_->ListLocal(local_.get());
        } else {
          std::unique_ptr<RoomPlayer> player(new RoomPlayer(*this, m.Int(0), m.Str(1), false));
          player->properties() = m.Table(2);
          room_->AddPlayer(std::move(player));
        }
      }
      return;
    case NetOp::JoinDone:
      if (!room_) return;
      // Both flags change before the callbacks, so targets already see a finished join.
      roomReady_ = true;
      pendingOp_ = false;
      if (roomCreated_) callbacks_.Emit([](RoomCallbacks& t) { t.OnCreatedRoom(); });
      callbacks_.Emit([](RoomCallbacks& t) { t.OnJoinedRoom(); });
      // Follows the callbacks, so that targets hear of the room before a scene load holds back the
      // queue. It checks again that the client is in a room, as a callback may have left it.
      SyncScene();
      return;
    case NetOp::PlayerJoined: {
      if (!inRoom()) return;
      std::unique_ptr<RoomPlayer> player(new RoomPlayer(*this, m.Int(0), m.Str(1), false));
      player->properties() = m.Table(2);
      // Null for an actor already listed, and then nobody is told of an arrival.
      if (RoomPlayer* added = room_->AddPlayer(std::move(player))) {
        callbacks_.Emit([&](RoomCallbacks& t) { t.OnPlayerEnteredRoom(*added); });
      }
      return;
    }
    case NetOp::PlayerLeft: OnPlayerLeft(m.Int(0), m.Int(1)); return;
    case NetOp::LeftRoom:
      // Cleared before the callbacks, so a target may ask for the next room at once. ready_ is
      // still true, which is why OnConnectedToMaster follows.
      ClearRoom();
      callbacks_.Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
      callbacks_.Emit([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      return;
    case NetOp::RoomProps:
      if (!inRoom()) return;
      // Merged first, so a target reading the room's properties sees the new values.
      room_->properties().Merge(m.Table(1));
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnRoomPropertiesUpdate(m.Table(1)); });
      // A change to other keys leaves the scene alone.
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
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnPlayerPropertiesUpdate(*player, m.Table(2)); });
      return;
    }
    case NetOp::NickChanged:
      if (inRoom()) {
        if (RoomPlayer* player = room_->GetPlayer(m.Int(0))) player->SetNickNameLocal(m.Str(1));
      }
      return;
    case NetOp::RpcEvent: OnRpcEvent(m); return;
    case NetOp::Instantiated: OnInstantiated(m); return;
    case NetOp::Destroyed: views_.DestroyView(m.Int(0)); return;
    case NetOp::StreamEvent: OnStreamEvent(m); return;
    case NetOp::OwnerChanged: OnOwnerChanged(m.Int(0), m.Int(1)); return;
    // An unexpected op is logged and skipped; the link stays up.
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
      // Cleared before the callback, so that a target can try again from inside it, for example
      // create a room when a random join fails.
      pendingOp_ = false;
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnCreateRoomFailed(code, message); });
      return;
    case NetOp::JoinRoom:
      pendingOp_ = false;
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnJoinRoomFailed(code, message); });
      return;
    case NetOp::JoinRandom:
      pendingOp_ = false;
      callbacks_.Emit([&](RoomCallbacks& t) { t.OnJoinRandomFailed(code, message); });
      return;
    default: Log::Warning("Room server refused op " + std::to_string(static_cast<int>(op)) + ": " + message); return;
  }
}

void RoomClient::OnJoined(const NetMessage& m) {
  // Starts from an empty state. roomReady_ stays false until JoinDone, since the player list is
  // still to come.
  ClearRoom();
  room_.reset(new Room(*this, m.Str(1)));
  roomCreated_ = m.Bool(0);
  room_->SetFlags(m.Bool(2), m.Bool(3));
  room_->SetMaxPlayers(m.Byte(4));
  room_->lobbyKeysMutable() = m.Table(5);
  room_->properties() = m.Table(6);
  local_->SetActorNumber(m.Int(7));
  room_->SetMaster(m.Int(8));
  // Carries on the room's own numbering: a last id of 12 makes 13 the first one tried for a new
  // room object.
  views_.StartRoom(m.Int(9));
}

void RoomClient::OnPlayerLeft(int32_t actor, int32_t master) {
  if (!inRoom()) return;
  // The leaver's own objects go first; room objects it had taken over are kept for
  // ReturnRoomObjects.
  views_.DestroyViewsOf(actor);
  const bool switched = master != room_->masterClientId();
  // Set before room objects are handed back, so that isMine() in their OnOwnerChanged answers for
  // the new master.
  room_->SetMaster(master);
  ReturnRoomObjects(actor, switched);
  // Already off the room's list when the callbacks run, but kept alive by gone until Release at
  // the end.
  std::unique_ptr<RoomPlayer> gone = room_->RemovePlayer(actor);
  if (gone) callbacks_.Emit([&](RoomCallbacks& t) { t.OnPlayerLeftRoom(*gone); });
  // room_ is tested again because a target of the callback above may have disconnected.
  if (switched && room_) {
    if (RoomPlayer* now = room_->GetPlayer(master)) callbacks_.Emit([&](RoomCallbacks& t) { t.OnMasterClientSwitched(*now); });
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
  // The player is null if the sender is no longer listed; its actor number is still passed on.
  RpcInfo info{Ref<RoomPlayer>(room_->GetPlayer(sender)), sender, Ref<Component>(view), m.Int(1)};
  view->RunRpc(method, m.Tail(), info);
}

void RoomClient::OnInstantiated(const NetMessage& m) {
  if (!inRoom()) return;
  const int32_t viewId = m.Int(7);
  const bool roomObject = m.Bool(8);
  // Noted before the checks below, so the id counts even if the object cannot be built here. If
  // this client becomes master later, its search starts past that id.
  if (roomObject) views_.NoteRoomObject(viewId);
  const std::string templateName = m.Str(1);
  // The first object under an id is kept.
  if (GetView(viewId) != nullptr) {
    Log::Warning("Network object " + Quote(templateName) + " ignored: view " + std::to_string(viewId) + " exists");
    return;
  }
  if (!engine_.HasTemplate(templateName)) {
    Log::Warning("Network object " + Quote(templateName) + " has no template here");
    return;
  }
  const Quaternion rotation(m.Float(3), m.Float(4), m.Float(5), m.Float(6));
  views_.Spawn(templateName, m.Vec(2), rotation, viewId, m.Int(0), roomObject, m.Byte(9));
}

void RoomClient::OnStreamEvent(const NetMessage& m) {
  if (!inRoom()) return;
  NetworkView* view = GetView(m.Int(1));
  // Whoever controls an object decides its state, so a stream still under way when control came
  // here must not overwrite it.
  if (view == nullptr || view->isMine()) return;
  const auto tail = m.Tail();
  NetStream stream(false, std::vector<WireValue>(tail.begin(), tail.end()));
  // Observers read in list order, the order in which SendStreamOf let them write, so the list must
  // be the same on both clients.
  for (const Ref<NetBehaviour>& observed : view->observed) {
    if (observed) observed->OnSerializeView(stream);
  }
}

void RoomClient::OnOwnerChanged(int32_t viewId, int32_t owner) {
  if (!inRoom()) return;
  NetworkView* view = GetView(viewId);
  // Objects owned by a player do not change hands.
  if (view == nullptr || !view->isRoomObject()) return;
  view->SetOwner(owner);
}

void RoomClient::ReturnRoomObjects(int32_t leaver, bool masterSwitched) {
  // Works on a copy of the ids, because OnOwnerChanged may run code that creates or destroys
  // network objects and so changes the order.
  for (int32_t id : std::vector<int32_t>(views_.order())) {
    NetworkView* view = GetView(id);
    if (view == nullptr || !view->isRoomObject()) continue;
    if (view->ownerActor() == leaver) {
      view->SetOwner(0);
    } else if (masterSwitched && view->ownerActor() == 0 && view->gameObject() != nullptr) {
      // The owner stays 0 while control moves from the old master to the new one. SetOwner(0)
      // would return early as unchanged, so the behaviours are told directly.
      for (NetBehaviour* behaviour : view->gameObject()->GetComponents<NetBehaviour>()) behaviour->OnOwnerChanged(0);
    }
  }
}

void RoomClient::SendStreamOf(NetworkView& view, bool reliable) {
  if (view.observed.empty()) return;
  NetStream stream(true);
  for (const Ref<NetBehaviour>& observed : view.observed) {
    if (observed) observed->OnSerializeView(stream);
  }
  // Observers that wrote nothing cost no message.
  if (stream.count() == 0) return;
  // The view id leads so that the receiver can find the object; the observers' values follow as
  // the tail.
  std::vector<WireValue> fields = {WireValue::OfInt(view.viewId())};
  fields.insert(fields.end(), stream.values().begin(), stream.values().end());
  Send(NetMessage::Make(NetOp::Stream, std::move(fields)), reliable);
}

void RoomClient::SendStreams() {
  // A rate of 0 or less turns streaming off and keeps the division below sound.
  if (!inRoom() || settings_.serializationRate <= 0) return;
  const double now = engine_.RealtimeSinceStartup();
  // A rate of 20 asks for 0.05 s between streams. With frames of 16 ms the third is too early at
  // 48 ms, so the fourth sends, at 64 ms.
  if (now - lastStream_ < 1.0 / settings_.serializationRate) return;
  lastStream_ = now;
  for (int32_t id : views_.order()) {
    NetworkView* view = GetView(id);
    if (view == nullptr || !view->isMine()) continue;
    SendStreamOf(*view);
  }
}

// --- scenes ---

void RoomClient::LoadLevel(int buildIndex) {
  if (loading_ && !loading_->isDone && loadingIndex_ == buildIndex) return;  // already under way
  // The master announces the scene before loading it, and the others follow through SyncScene when
  // the property reaches them.
  if (isMasterClient() && automaticallySyncScene) {
    WireTable scene;
    scene.Set(kSceneKey, WireValue::OfInt(buildIndex));
    room_->SetCustomProperties(scene);
  }
  loading_ = engine_.LoadSceneAsync(buildIndex);
  loadingIndex_ = buildIndex;
  // Messages wait while the load runs, so they are not applied to a scene about to be replaced. If
  // no load was started or it is already done, the queue keeps running, as nothing would be left
  // to wait for.
  queueRunning_ = loading_ == nullptr || loading_->isDone;
}

void RoomClient::SyncScene() {
  // The master is left out because it sets the scene rather than following it.
  if (!automaticallySyncScene || !inRoom() || isMasterClient()) return;
  const WireValue* value = room_->customProperties().Find(kSceneKey);
  if (value == nullptr || value->AsInt() == nullptr) return;
  const int index = *value->AsInt();
  // While a load runs, its target is what counts and not the scene still active: with 2 active and
  // 3 loading, a property of 3 changes nothing, but 2 starts a new load.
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
  // Made on first use and kept, so that results can be read after the round is over.
  if (!regionPinger_) regionPinger_ = std::make_unique<RegionPinger>(std::make_shared<InstanceClock>(engine_));
  if (settings_.regions.empty()) {
    Log::Warning("Region ping: no regions known");
    return false;
  }
  return regionPinger_->Start(settings_.regions, timeoutSeconds);
}

int RoomClient::GetRegionPing(std::string_view code) const { return regionPinger_ ? regionPinger_->PingOf(code) : -1; }
// Before the first round there is nothing to wait for, so this is true.
bool RoomClient::regionPingsDone() const { return !regionPinger_ || regionPinger_->done(); }
std::string RoomClient::BestRegion() const { return regionPinger_ ? regionPinger_->BestRegion() : std::string(); }

void RoomClient::OnDispatch() {
  // Independent of the room link, so regions can be measured before connecting.
  if (regionPinger_ && !regionPinger_->done()) regionPinger_->Service();
  Service();
  // After the poll, whose service would otherwise send the ping alone: what the client
  // says in a frame leaves together at the frame's end.
  if (transport_ && ready_) {
    const double now = engine_.RealtimeSinceStartup();
    if (clock_.TakePingDue(now)) Send(NetMessage::Make(NetOp::Ping, {WireValue::OfInt(ServerClock::LocalMs(now))}));
  }
  // Comes after Service, so objects whose owner changed in this frame's messages are already
  // judged by the new owner. Nothing is streamed while a scene loads.
  if (queueRunning_) SendStreams();
}

void RoomClient::OnFrameEnd() {
  if (loading_ && loading_->isDone) {
    loading_.reset();
    loadingIndex_ = -1;
    // Messages held back during the load are handled from the next Service on.
    queueRunning_ = true;
  }
  // Sends together what the frame's code queued.
  if (transport_) transport_->Flush();
}

// Ends the link without Lost, so no OnDisconnected is queued.
void RoomClient::OnShutdown() {
  if (transport_ && transport_->hasPeer()) {
    transport_->DisconnectNow();
    transport_->Flush();
  }
  transport_.reset();
  ready_ = false;
}

}  // namespace engine

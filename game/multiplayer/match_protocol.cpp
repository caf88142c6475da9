/*
 * Holds the tables of what match clients exchange and checks traffic against them on both ends.
 * Send and SendTo pass through Sendable, which compares the target and argument types with the
 * call's row before anything goes out. On receipt, Admit looks up the same row and compares the
 * real sender with its rule. The property readers and text helpers turn peers' values into typed
 * or displayable ones.
 */
#include "game/multiplayer/match_protocol.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/room.h"
#include "engine/net/room_client.h"
#include "engine/ui/rich_text.h"

namespace game {

namespace {

using T = MatchProtocol::Type;
using S = MatchProtocol::Sender;
using O = MatchProtocol::On;
using engine::RpcTarget;
constexpr RpcTarget kAll = RpcTarget::All;
constexpr RpcTarget kOthers = RpcTarget::Others;
constexpr RpcTarget kMaster = RpcTarget::MasterClient;
constexpr RpcTarget kAllBuffered = RpcTarget::AllBuffered;
constexpr RpcTarget kOthersBuffered = RpcTarget::OthersBuffered;
constexpr RpcTarget kPlayer = RpcTarget::Player;

// The flag tells whether the object also streams its transform.
const MatchProtocol::Template kTemplates[] = {
    {MatchProtocol::kPlayerManager, false}, {MatchProtocol::kAvatar, true},   {MatchProtocol::kGrenade, true},
    {MatchProtocol::kBoogieBomb, true},    {MatchProtocol::kRocket, true},  {MatchProtocol::kCar, true},
    {MatchProtocol::kPowerUp, false},       {MatchProtocol::kAmmoPickUp, false},
};

const MatchProtocol::Property kRoomProperties[] = {
    {MatchProtocol::kMapKey, T::Int32},           {MatchProtocol::kModeKey, T::Int32},
    {MatchProtocol::kRoomStartTimeKey, T::Int32}, {MatchProtocol::kMatchStartTimeKey, T::Int32},
    {MatchProtocol::kTeam1ScoreKey, T::Int32},    {MatchProtocol::kTeam2ScoreKey, T::Int32},
};

// The team is a byte while the counters are 32-bit integers, so ReadInt on the team key finds
// nothing and ReadByte must be used.
const MatchProtocol::Property kPlayerProperties[] = {
    {MatchProtocol::kKillsKey, T::Int32},
    {MatchProtocol::kDeathsKey, T::Int32},
    {MatchProtocol::kKillStreakKey, T::Int32},
    {MatchProtocol::kTeamKey, T::Byte},
};

// Built on first use and constant afterwards, so the pointers FindCall hands out stay valid. Each
// row reads name, object, allowed targets, argument types in order, and permitted sender. A
// changed signature must be changed here too, or Sendable refuses the call.
const std::vector<MatchProtocol::Call>& CallTable() {
  static const std::vector<MatchProtocol::Call> calls = {
      {"StartMatch", O::PlayerManager, {kAllBuffered}, {}, S::Master},
      {"EndMatch", O::PlayerManager, {kAll}, {}, S::Master},
      {"EndMatchOnLeft", O::PlayerManager, {kAll}, {}, S::Master},
      {"ShowMyCostume", O::Avatar, {kOthersBuffered}, {T::Int32, T::Int32, T::Int32, T::Int32, T::Int32, T::Int32, T::Int32, T::Int32}, S::Owner},
      {"SetMyQuote", O::Avatar, {kAllBuffered}, {T::Int32, T::Int32, T::Int32, T::Float}, S::Owner},
      {"GetTeamFromMaster", O::Avatar, {kMaster}, {}, S::Owner},
      {"JoinTeam_RPC", O::Avatar, {kPlayer}, {T::Byte}, S::Master},
      {"ForceSwitchTeam", O::Avatar, {kPlayer}, {}, S::Master},
      {"RPC_UpdateTeamInfo", O::Avatar, {kOthersBuffered}, {T::Byte}, S::Owner},
      {"RPC_UpdateTeamInfo_OnSwitch", O::Avatar, {kOthersBuffered}, {T::Byte}, S::Owner},
      {"RespawnOnOthers", O::Avatar, {kOthers}, {}, S::Owner},
      {"Jump", O::Avatar, {kOthers}, {}, S::Owner},
      {"CrouchAvatar", O::Avatar, {kOthers}, {}, S::Owner},
      {"ProneAvatar", O::Avatar, {kOthers}, {}, S::Owner},
      {"StandAvatar", O::Avatar, {kOthers}, {}, S::Owner},
      {"SwitchWeaponRPC", O::Avatar, {kOthers, kPlayer}, {T::Int32}, S::Owner},
      {"ShootRPC", O::Avatar, {kOthers}, {}, S::Owner},
      {"ShootHitRPC", O::Avatar, {kOthers}, {T::Vector3, T::Vector3, T::Int32}, S::Owner},
      {"AimStateRPC", O::Avatar, {kOthers}, {T::Bool}, S::Owner},
      {"ReloadRPC", O::Avatar, {kOthers}, {}, S::Owner},
      {"TakeDmgMP", O::Avatar, {kAll}, {T::Int32, T::Int32, T::Vector3, T::Int32, T::Bool}, S::Anyone},
      {"ConfirmKill", O::Avatar, {kPlayer}, {T::Bool}, S::Anyone},
      {"ShowKillFeed", O::Avatar, {kAll}, {T::Int32, T::Text, T::Int32, T::Bool}, S::Owner},
      {"SpawnAmmo", O::Avatar, {kMaster}, {T::Vector3}, S::Owner},
      {"FirstBloodClaimed", O::Avatar, {kOthersBuffered}, {}, S::Owner},
      {"NetworkExplosion", O::Avatar, {kOthers}, {T::Vector3}, S::Owner},
      {"NetworkBoogieExplosion", O::Avatar, {kOthers}, {T::Vector3}, S::Owner},
      {"DanceToBoogieNade", O::Avatar, {kPlayer}, {}, S::Anyone},
      {"DanceOnOthers", O::Avatar, {kOthers}, {T::Int32}, S::Owner},
      {"SpeakOnOthers", O::Avatar, {kOthers}, {}, S::Owner},
      {"Naani", O::Avatar, {kOthers}, {}, S::Owner},
      {"RecieveChatMessage", O::Avatar, {kOthers}, {T::Text, T::Text}, S::Owner},
      {"OnPickUp", O::Avatar, {kMaster}, {T::Int32}, S::Owner},
      {"LeaveRoom_Forced", O::Avatar, {kPlayer}, {}, S::Master},
  };
  return calls;
}

const char* SenderRule(S sender) {
  switch (sender) {
    case S::Master: return "the master client";
    case S::Owner: return "the view's owner";
    case S::Anyone: return "any player";
  }
  return "";
}

}  // namespace

std::span<const MatchProtocol::Template> MatchProtocol::Templates() { return kTemplates; }
std::span<const MatchProtocol::Property> MatchProtocol::RoomProperties() { return kRoomProperties; }
std::span<const MatchProtocol::Property> MatchProtocol::PlayerProperties() { return kPlayerProperties; }
std::span<const MatchProtocol::Call> MatchProtocol::Calls() { return CallTable(); }

// Matches the exact name, case included, by a linear scan; the spelling in the table is what
// counts, odd or not.
const MatchProtocol::Call* MatchProtocol::FindCall(std::string_view name) {
  for (const Call& call : CallTable()) {
    if (call.name == name) return &call;
  }
  return nullptr;
}

// Refuses by default: the method must be in the table, the view must still exist and the sender
// must fit the row's rule. It checks neither argument values nor whether the call suits the state
// of the match; that is left to the handler.
bool MatchProtocol::Admit(std::string_view method, const engine::RpcInfo& info) {
  const std::string what = "Dropped \"" + std::string(method) + "\" from actor " + std::to_string(info.senderActor);
  const Call* call = FindCall(method);
  if (call == nullptr) {
    engine::Log::Warning(what + ": not a match call");
    return false;
  }
  const engine::NetworkView* view = info.view();
  // The owner rule needs a view to compare with, and an actor number of zero or below names no
  // player.
  if (view == nullptr || info.senderActor <= 0) {
    engine::Log::Warning(what + ": no view or no sender");
    return false;
  }
  bool allowed = false;
  switch (call->sender) {
    case Sender::Master: {
      const engine::RoomClient* client = engine::Engine::Current().FindModule<engine::RoomClient>();
      const engine::Room* room = client != nullptr ? client->currentRoom() : nullptr;
      // Compared with the master at the time the call is handled, not when it was sent. Without a
      // client or a room nobody counts as master, and the call is dropped.
      allowed = room != nullptr && room->masterClientId() == info.senderActor;
      break;
    }
    // A room object has no owning player for this rule, so owner calls on one are refused whatever
    // its owner number says.
    case Sender::Owner: allowed = !view->isRoomObject() && view->ownerActor() == info.senderActor; break;
    case Sender::Anyone: allowed = true; break;
  }
  if (!allowed) engine::Log::Warning(what + ": only " + SenderRule(call->sender) + " sends it");
  return allowed;
}

// Checks the name, then the target, then the arguments, and logs the first mismatch. For example,
// ShootRPC lists only Others, so sending it to All is refused, while SwitchWeaponRPC may go to
// Others or to a single player.
bool MatchProtocol::Sendable(std::string_view method, engine::RpcTarget target, std::initializer_list<Type> args) {
  const Call* call = FindCall(method);
  const std::string what = "Not sending \"" + std::string(method) + "\"";
  if (call == nullptr) {
    engine::Log::Warning(what + ": not a match call");
    return false;
  }
  if (std::find(call->targets.begin(), call->targets.end(), target) == call->targets.end()) {
    engine::Log::Warning(what + ": target " + std::to_string(static_cast<int>(target)) + " is not its own");
    return false;
  }
  // The four-iterator form also compares lengths, so a missing or extra argument fails. Types must
  // match exactly: JoinTeam_RPC takes a Byte, and passing an int32_t is refused.
  if (!std::equal(args.begin(), args.end(), call->args.begin(), call->args.end())) {
    engine::Log::Warning(what + ": its arguments are not the table's");
    return false;
  }
  return true;
}

// An absent key and a value of another type both give nullopt, so callers can tell a stored 0 from
// no usable value.
std::optional<int32_t> MatchProtocol::ReadInt(const engine::WireTable& properties, std::string_view key) {
  const engine::WireValue* value = properties.Find(key);
  if (value == nullptr || value->AsInt() == nullptr) return std::nullopt;
  return *value->AsInt();
}

std::optional<uint8_t> MatchProtocol::ReadByte(const engine::WireTable& properties, std::string_view key) {
  const engine::WireValue* value = properties.Find(key);
  if (value == nullptr || value->AsByte() == nullptr) return std::nullopt;
  return *value->AsByte();
}

// Cuts before escaping, so the cut cannot split an escape sequence. The limit therefore applies to
// the peer's own bytes, and the returned string may be longer.
std::string MatchProtocol::SafePeerText(std::string_view text, size_t maxBytes) {
  if (text.size() > maxBytes) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 64 and a three-byte
    // character starting at index 63, index 64 is a continuation byte, so the cut moves to 63 and
    // drops the whole character.
    size_t cut = maxBytes;
    // Back off continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    text = text.substr(0, cut);
  }
  return engine::RichText::Escape(text);
}

// Only the given nickname needs cutting and escaping; the fallback is built from fixed text and a
// number, such as "Player 7" for actor 7.
std::string MatchProtocol::PeerName(std::string_view nickName, int32_t actor) {
  if (nickName.empty()) return "Player " + std::to_string(actor);
  return SafePeerText(nickName);
}

}  // namespace game

#pragma once
// Everything the clients of one match exchange, named once: the network templates, the
// room and player properties with their types, every remote call with its view, its
// targets, its argument types in order and who may send it, and the avatar's stream.
// Senders go through Send, handlers pass Admit first, property readers take the typed
// reads, so none of them can drift from this table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/net/network_view.h"
#include "engine/net/room_teams.h"
#include "engine/net/rpc_info.h"
#include "engine/net/rpc_target.h"
#include "engine/net/wire_value.h"

namespace game {

class MatchProtocol {
 public:
  // --- Network templates ---
  static constexpr const char* kPlayerManager = "PHOTON_PLAYER_MANAGER";
  static constexpr const char* kAvatar = "MP_Player_Controller";
  static constexpr const char* kGrenade = "0_MP Grenade";
  static constexpr const char* kBoogieBomb = "1_MP Boogie Bomb";
  static constexpr const char* kRocket = "Rocket";
  static constexpr const char* kCar = "MP_Car_01";
  static constexpr const char* kPowerUp = "NaniPow";
  static constexpr const char* kAmmoPickUp = "Ammo Pick Up";

  // --- Room properties ---
  static constexpr const char* kMapKey = "mp";
  static constexpr const char* kModeKey = "gm";
  static constexpr const char* kRoomStartTimeKey = "RoomStartTime";
  static constexpr const char* kMatchStartTimeKey = "MatchStartTime";
  static constexpr const char* kTeam1ScoreKey = "t1s";
  static constexpr const char* kTeam2ScoreKey = "t2s";

  // --- Player properties ---
  static constexpr const char* kKillsKey = "Kills";
  static constexpr const char* kDeathsKey = "Deaths";
  static constexpr const char* kKillStreakKey = "KS";
  static constexpr const char* kTeamKey = engine::RoomTeams::kTeamKey;

  /// Floats in the avatar's state stream: forward, strafe, pitch, health, yaw.
  static constexpr int kStreamFloats = 5;
  /// Bytes of a peer's text (nickname, chat line) shown in a label.
  static constexpr size_t kMaxPeerText = 64;

  /// The value types of properties and call arguments.
  enum class Type { Int32, Byte, Bool, Float, Text, Vector3 };
  /// Who may send a call.
  enum class Sender {
    Master,  // the room's current master client
    Owner,   // the owner of the view the call arrives on
    Anyone,  // any player; the handler checks further
  };
  /// The object a call is sent on.
  enum class On { PlayerManager, Avatar };

  struct Template {
    std::string_view name;
    /// The object also streams its transform (the avatar, thrown grenades, the rocket,
    /// the room's car).
    bool transform = false;
  };
  struct Property {
    std::string_view key;
    Type type;
  };
  struct Call {
    std::string_view name;
    On on;
    /// The targets a sender may use.
    std::vector<engine::RpcTarget> targets;
    std::vector<Type> args;
    Sender sender;
  };

  static std::span<const Template> Templates();
  static std::span<const Property> RoomProperties();
  static std::span<const Property> PlayerProperties();
  static std::span<const Call> Calls();
  /// The call of that name, or null.
  static const Call* FindCall(std::string_view name);

  /// The receipt gate every match handler passes first: true when the call's real
  /// sender may send it on this view; anything else is dropped with a log line.
  static bool Admit(std::string_view method, const engine::RpcInfo& info);

  /// Sends a call of the table on `view`; refused with a log line when the call, the
  /// target or the argument types are not the table's.
  template <class... A>
  static bool Send(engine::NetworkView& view, std::string_view method, engine::RpcTarget target, const A&... args) {
    if (!Sendable(method, target, {TypeOf(args)...})) return false;
    view.RPC(method, target, args...);
    return true;
  }
  /// The same, to one player.
  template <class... A>
  static bool SendTo(engine::NetworkView& view, std::string_view method, const engine::RoomPlayer& player,
                     const A&... args) {
    if (!Sendable(method, engine::RpcTarget::Player, {TypeOf(args)...})) return false;
    view.RPC(method, player, args...);
    return true;
  }

  /// A property of the table's type: another type reads as missing.
  static std::optional<int32_t> ReadInt(const engine::WireTable& properties, std::string_view key);
  static std::optional<uint8_t> ReadByte(const engine::WireTable& properties, std::string_view key);

  /// A peer's text made safe for a rich-text label: cut to `maxBytes` (never inside a
  /// character) and escaped so that no part of it forms a tag.
  static std::string SafePeerText(std::string_view text, size_t maxBytes = kMaxPeerText);
  /// A player's nickname made safe, or "Player" and the actor number when it is empty.
  static std::string PeerName(std::string_view nickName, int32_t actor);

 private:
  static bool Sendable(std::string_view method, engine::RpcTarget target, std::initializer_list<Type> args);
  static constexpr Type TypeOf(int32_t) { return Type::Int32; }
  static constexpr Type TypeOf(uint8_t) { return Type::Byte; }
  static constexpr Type TypeOf(bool) { return Type::Bool; }
  static constexpr Type TypeOf(float) { return Type::Float; }
  static constexpr Type TypeOf(const std::string&) { return Type::Text; }
  static constexpr Type TypeOf(std::string_view) { return Type::Text; }
  static constexpr Type TypeOf(const char*) { return Type::Text; }
  static constexpr Type TypeOf(const engine::Vector3&) { return Type::Vector3; }
};

}  // namespace game

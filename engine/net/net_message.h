#pragma once
// One message of the room protocol: an op code and its fields, checked against the
// op's fixed list of field types (plus, for calls and streams, a bounded tail of
// values). Decoding is strict: an unknown op, a missing, extra or mistyped field is
// an error value naming the fault.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/wire_value.h"

namespace engine {

enum class NetOp : uint8_t {
  // Client to server.
  Hello = 1,           // app id, game version, nickname
  Ping = 2,            // client ms
  SetNickname = 3,     // nickname
  CreateRoom = 4,      // name, visible, open, max players, lobby keys, room props, player props
  JoinRoom = 5,        // name, player props
  JoinRandom = 6,      // expected props, max players, player props
  LeaveRoom = 7,
  SetRoomProps = 8,    // props
  SetRoomFlag = 9,     // flag (RoomFlag), value
  SetPlayerProps = 10, // actor, props
  Rpc = 11,            // view id, method, target, target actor; arguments
  Instantiate = 12,    // template, position, rotation x y z w, view id, room object, group
  Destroy = 13,        // view id
  Stream = 14,         // view id; values
  Ownership = 15,      // view id, take (true) or give back to the room (false)
  // Server to client.
  Welcome = 64,        // server stamp, players on the server, regions
  Pong = 65,           // client ms, server stamp, players on the server
  Failed = 66,         // op, code, message
  Joined = 67,         // created, name, visible, open, max players, lobby keys, room props,
                       // local actor, master actor, last room view id
  PlayerInfo = 68,     // actor, nickname, props (players already in the room, before JoinDone)
  JoinDone = 69,
  PlayerJoined = 70,   // actor, nickname, props
  PlayerLeft = 71,     // actor, master actor
  LeftRoom = 72,
  RoomProps = 73,      // sender, props
  RoomFlags = 74,      // visible, open
  PlayerProps = 75,    // sender, actor, props
  NickChanged = 76,    // actor, nickname
  RpcEvent = 77,       // sender, server stamp, view id, method; arguments
  Instantiated = 78,   // owner, template, position, rotation x y z w, view id, room object, group
  Destroyed = 79,      // view id
  StreamEvent = 80,    // sender, view id; values
  Bundle = 81,         // several of the above in one packet (NetBundle), never decoded as one
  OwnerChanged = 82,   // view id, owner actor (0: the room's again)
};

/// Which room flag a SetRoomFlag message writes.
enum class RoomFlag : uint8_t { Visible = 0, Open = 1 };

/// Most values a call's arguments or a stream's tail may hold.
inline constexpr int32_t kNetMaxTailValues = 64;

struct NetMessage {
  NetOp op = NetOp::Ping;
  std::vector<WireValue> fields;  // the op's fixed fields, then the tail

  static NetMessage Make(NetOp op, std::vector<WireValue> fields) { return {op, std::move(fields)}; }

  /// Field accessors; a wrong index or type reads a default (decoded messages never do).
  int32_t Int(size_t i) const;
  uint8_t Byte(size_t i) const;
  bool Bool(size_t i) const;
  float Float(size_t i) const;
  std::string Str(size_t i) const;
  Vector3 Vec(size_t i) const;
  const WireTable& Table(size_t i) const;
  /// The values after the fixed fields.
  std::span<const WireValue> Tail() const;

  /// The bytes to send, or nothing (with `error` set) when a field breaks the caps or
  /// does not match the op.
  std::optional<std::vector<uint8_t>> Encode(std::string* error = nullptr) const;
  /// Parses one message; nothing (with `error` set) on any fault.
  static std::optional<NetMessage> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

  friend bool operator==(const NetMessage& a, const NetMessage& b) { return a.op == b.op && a.fields == b.fields; }
};

/// Codes of failed operations, sent in Failed messages.
enum class NetError : int32_t {
  None = 0,
  NotReady = 1,            // not on the server yet, or already in a room
  RoomExists = 2,
  RoomMissing = 3,
  RoomClosed = 4,
  RoomFull = 5,
  NoRandomMatch = 6,
  TooManyAttempts = 7,
  NotAllowed = 8,
  BadRequest = 9,
};

/// Why the server ended a connection (the disconnect data).
enum class NetKick : uint32_t { None = 0, Malformed = 1, Flood = 2, ServerStopping = 3, Full = 4 };

}  // namespace engine

/*
 * Turns messages into bytes and back under one table of field types per op. Encode and Decode both
 * take their layout from SchemaOf, so a change there alters both directions at once, and both ends
 * of a connection must agree on it. Fixed fields are checked by position and type; tail values are
 * only counted, so whoever reads them must check their types. After decoding, the accessors read
 * fields by index and Tail gives what follows the fixed ones.
 */
#include "engine/net/net_message.h"

#include "engine/net/wire_reader.h"
#include "engine/net/wire_writer.h"

namespace engine {

namespace {

using T = WireType;

// When tail is set, an Int32 count and that many values of any type follow the fixed fields on the
// wire. The count is not stored in NetMessage::fields.
struct Schema {
  std::vector<WireType> fields;
  bool tail = false;
};

// The fixed fields of each op, in order; null for ops that do not exist.
const Schema* SchemaOf(NetOp op) {
  // Function statics are built once and live until exit, so the returned pointers stay valid. The
  // order of types is the wire order and also the index used with the accessors, so inserting a
  // field shifts all later indexes.
  static const Schema hello{{T::String, T::String, T::String}};
  static const Schema ping{{T::Int32}};
  static const Schema nickname{{T::String}};
  static const Schema create{{T::String, T::Bool, T::Bool, T::Byte, T::Table, T::Table, T::Table}};
  static const Schema join{{T::String, T::Table}};
  static const Schema joinRandom{{T::Table, T::Byte, T::Table}};
  // No fields is still a valid schema: such a message is its op alone, unlike a null schema, which
  // makes the op unusable.
  static const Schema none{{}};
  static const Schema table{{T::Table}};
  static const Schema flag{{T::Byte, T::Bool}};
  static const Schema playerProps{{T::Int32, T::Table}};
  // Four fixed fields, so the call's arguments start at index 4 and at most 68 fields pass Encode.
  static const Schema rpc{{T::Int32, T::String, T::Byte, T::Int32}, true};
  static const Schema instantiate{
      {T::String, T::Vector3, T::Float, T::Float, T::Float, T::Float, T::Int32, T::Bool, T::Byte}};
  static const Schema viewId{{T::Int32}};
  static const Schema stream{{T::Int32}, true};
  static const Schema welcome{{T::Int32, T::Int32, T::Table}};
  static const Schema pong{{T::Int32, T::Int32, T::Int32}};
  static const Schema failed{{T::Byte, T::Int32, T::String}};
  static const Schema joined{
      {T::Bool, T::String, T::Bool, T::Bool, T::Byte, T::Table, T::Table, T::Int32, T::Int32, T::Int32}};
  static const Schema playerInfo{{T::Int32, T::String, T::Table}};
  static const Schema playerLeft{{T::Int32, T::Int32}};
  static const Schema roomProps{{T::Int32, T::Table}};
  static const Schema roomFlags{{T::Bool, T::Bool}};
  static const Schema playerPropsEvent{{T::Int32, T::Int32, T::Table}};
  static const Schema nickChanged{{T::Int32, T::String}};
  static const Schema rpcEvent{{T::Int32, T::Int32, T::Int32, T::String}, true};
  static const Schema instantiated{
      {T::Int32, T::String, T::Vector3, T::Float, T::Float, T::Float, T::Float, T::Int32, T::Bool, T::Byte}};
  static const Schema streamEvent{{T::Int32, T::Int32}, true};
  static const Schema ownership{{T::Int32, T::Bool}};
  static const Schema ownerChanged{{T::Int32, T::Int32}};
  switch (op) {
    case NetOp::Hello: return &hello;
    case NetOp::Ping: return &ping;
    case NetOp::SetNickname: return &nickname;
    case NetOp::CreateRoom: return &create;
    case NetOp::JoinRoom: return &join;
    case NetOp::JoinRandom: return &joinRandom;
    case NetOp::LeaveRoom: return &none;
    case NetOp::SetRoomProps: return &table;
    case NetOp::SetRoomFlag: return &flag;
    case NetOp::SetPlayerProps: return &playerProps;
    case NetOp::Rpc: return &rpc;
    case NetOp::Instantiate: return &instantiate;
    case NetOp::Destroy: return &viewId;
    case NetOp::Stream: return &stream;
    case NetOp::Ownership: return &ownership;
    case NetOp::Welcome: return &welcome;
    case NetOp::Pong: return &pong;
    case NetOp::Failed: return &failed;
    case NetOp::Joined: return &joined;
    case NetOp::PlayerInfo: return &playerInfo;
    case NetOp::JoinDone: return &none;
    case NetOp::PlayerJoined: return &playerInfo;
    case NetOp::PlayerLeft: return &playerLeft;
    case NetOp::LeftRoom: return &none;
    case NetOp::RoomProps: return &roomProps;
    case NetOp::RoomFlags: return &roomFlags;
    case NetOp::PlayerProps: return &playerPropsEvent;
    case NetOp::NickChanged: return &nickChanged;
    case NetOp::RpcEvent: return &rpcEvent;
    case NetOp::Instantiated: return &instantiated;
    case NetOp::Destroyed: return &viewId;
    case NetOp::StreamEvent: return &streamEvent;
    // Null makes Encode and Decode refuse a bundle as a message, so a bundle nested inside another
    // fails when its part is decoded.
    case NetOp::Bundle: return nullptr;
    case NetOp::OwnerChanged: return &ownerChanged;
  }
  // Reached for byte values that name no op, since Decode casts whatever byte arrives to NetOp.
  return nullptr;
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

// This and the accessors below test the index first, then rely on the typed getter giving null for
// another type. The default returned looks like a real value: 0 may be a sent zero or a mismatch.
int32_t NetMessage::Int(size_t i) const {
  const int32_t* v = i < fields.size() ? fields[i].AsInt() : nullptr;
  return v != nullptr ? *v : 0;
}
uint8_t NetMessage::Byte(size_t i) const {
  const uint8_t* v = i < fields.size() ? fields[i].AsByte() : nullptr;
  return v != nullptr ? *v : 0;
}
bool NetMessage::Bool(size_t i) const {
  const bool* v = i < fields.size() ? fields[i].AsBool() : nullptr;
  return v != nullptr && *v;
}
float NetMessage::Float(size_t i) const {
  const float* v = i < fields.size() ? fields[i].AsFloat() : nullptr;
  return v != nullptr ? *v : 0.0f;
}
std::string NetMessage::Str(size_t i) const {
  const std::string* v = i < fields.size() ? fields[i].AsString() : nullptr;
  return v != nullptr ? *v : std::string();
}
Vector3 NetMessage::Vec(size_t i) const {
  const Vector3* v = i < fields.size() ? fields[i].AsVector3() : nullptr;
  return v != nullptr ? *v : Vector3();
}
// Returns a reference, so the fallback has to outlive the call; otherwise the table belongs to
// this message and goes with it.
const WireTable& NetMessage::Table(size_t i) const {
  static const WireTable empty;
  const WireTable* v = i < fields.size() ? fields[i].AsTable() : nullptr;
  return v != nullptr ? *v : empty;
}

// A view into fields, valid only while the message lives and its fields are not changed. For an op
// without a schema nothing counts as fixed, so every field is returned.
std::span<const WireValue> NetMessage::Tail() const {
  const Schema* schema = SchemaOf(op);
  const size_t fixed = schema != nullptr ? schema->fields.size() : 0;
  if (fixed >= fields.size()) return {};
  return std::span<const WireValue>(fields).subspan(fixed);
}

// Checks the op and field count before writing, then each type as it goes. Bytes are returned only
// at the end, so a failure never yields part of a message.
std::optional<std::vector<uint8_t>> NetMessage::Encode(std::string* error) const {
  const Schema* schema = SchemaOf(op);
  if (schema == nullptr) {
    SetError(error, "unknown op " + std::to_string(static_cast<int>(op)));
    return std::nullopt;
  }
  const size_t fixed = schema->fields.size();
  // The first test must stay first: with fewer fields than the schema asks for, the unsigned
  // subtraction in the last one would wrap to a huge number.
  if (fields.size() < fixed || (!schema->tail && fields.size() != fixed) ||
      fields.size() - fixed > static_cast<size_t>(kNetMaxTailValues)) {
    SetError(error, "op " + std::to_string(static_cast<int>(op)) + " with " + std::to_string(fields.size()) + " fields");
    return std::nullopt;
  }
  WireWriter w;
  w.WriteOp(static_cast<uint8_t>(op));
  for (size_t i = 0; i < fixed; ++i) {
    if (fields[i].type() != schema->fields[i]) {
      SetError(error, "field " + std::to_string(i) + " of op " + std::to_string(static_cast<int>(op)) + " is " +
                          fields[i].Describe());
      return std::nullopt;
    }
    w.WriteValue(fields[i]);
  }
  // The count is written even when it is 0, because Decode reads one for every op with a tail.
  if (schema->tail) {
    w.WriteInt(static_cast<int32_t>(fields.size() - fixed));
    for (size_t i = fixed; i < fields.size(); ++i) w.WriteValue(fields[i]);
  }
  // Single writes are not checked, so this is where a value the writer refused, tail values
  // included, stops the message.
  if (!w.ok()) {
    SetError(error, w.error());
    return std::nullopt;
  }
  return w.bytes();
}

// Faults are gathered in the reader: a failed step leaves its loop, the later stages run only
// while r.ok() holds, and one exit at the end reports the error.
std::optional<NetMessage> NetMessage::Decode(std::span<const uint8_t> bytes, std::string* error) {
  WireReader r(bytes);
  uint8_t opByte = 0;
  if (!r.ReadOp(opByte)) {
    SetError(error, r.error());
    return std::nullopt;
  }
  const NetOp op = static_cast<NetOp>(opByte);
  const Schema* schema = SchemaOf(op);
  if (schema == nullptr) {
    SetError(error, "unknown op " + std::to_string(opByte));
    return std::nullopt;
  }
  NetMessage message;
  message.op = op;
  message.fields.reserve(schema->fields.size());
  for (WireType type : schema->fields) {
    WireValue value;
    if (!r.ReadValue(value)) break;
    // Fields already read are in message.fields, so its size is the index of the one at fault.
    if (value.type() != type) {
      r.Fail("field " + std::to_string(message.fields.size()) + " of op " + std::to_string(opByte) + " is " +
             value.Describe());
      break;
    }
    message.fields.push_back(std::move(value));
  }
  if (r.ok() && schema->tail) {
    // The count comes from the sender, so it is bounded by the tail cap and the least size of a
    // value before it is used to reserve memory.
    int32_t count = 0;
    // A null value takes one byte, the least any value can.
    if (r.ReadCount(count, 1, kNetMaxTailValues)) {
      message.fields.reserve(message.fields.size() + static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        WireValue value;
        if (!r.ReadValue(value)) break;
        message.fields.push_back(std::move(value));
      }
    }
  }
  // Leftover bytes are an error, so a message with extra fields is refused instead of being cut to
  // the known ones.
  if (r.ok() && !r.AtEnd()) r.Fail(std::to_string(r.remaining()) + " bytes after the message");
  if (!r.ok()) {
    SetError(error, r.error());
    return std::nullopt;
  }
  return message;
}

}  // namespace engine

/*
 * Appends typed values to one growing byte buffer, most of them as a type byte followed by the
 * payload; op codes go in bare. Strings, byte arrays and tables are checked against limits, and a
 * refusal is kept as text in error_ while later writes still append. Since a refused write can
 * leave a gap or half a table behind, the caller must look at ok() after the last write and before
 * using bytes(). Tables recurse through WriteTableAt and WriteValueAt, which share a depth count.
 */
#include "engine/net/wire_writer.h"

#include <bit>

namespace engine {

void WireWriter::Fail(std::string reason) {
  if (error_.empty()) error_ = std::move(reason);
}

std::string WireWriter::error() const {
  if (!error_.empty()) return error_;
  // The total size is checked only when asked, here and in ok(), not on each append.
  if (bytes_.size() > kWireMaxMessage) return "message of " + std::to_string(bytes_.size()) + " bytes is too long";
  return {};
}

void WireWriter::Raw32(uint32_t v) {
  // Least significant byte first: 0x01020304 goes out as 04 03 02 01, whatever the host's byte
  // order.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::WriteOp(uint8_t op) { bytes_.push_back(op); }
void WireWriter::WriteNull() { bytes_.push_back(static_cast<uint8_t>(WireType::Null)); }

void WireWriter::WriteBool(bool v) {
  bytes_.push_back(static_cast<uint8_t>(WireType::Bool));
  bytes_.push_back(v ? 1 : 0);
}

void WireWriter::WriteByte(uint8_t v) {
  bytes_.push_back(static_cast<uint8_t>(WireType::Byte));
  bytes_.push_back(v);
}

void WireWriter::WriteInt(int32_t v) {
  bytes_.push_back(static_cast<uint8_t>(WireType::Int32));
  Raw32(static_cast<uint32_t>(v));
}

void WireWriter::WriteFloat(float v) {
  bytes_.push_back(static_cast<uint8_t>(WireType::Float));
  Raw32(std::bit_cast<uint32_t>(v));
}

void WireWriter::WriteString(std::string_view v, size_t maxBytes) {
  if (maxBytes > kWireMaxLongString) maxBytes = kWireMaxLongString;
  if (v.size() > maxBytes) {
    Fail("string of " + std::to_string(v.size()) + " bytes is longer than " + std::to_string(maxBytes));
    return;
  }
  bytes_.push_back(static_cast<uint8_t>(WireType::String));
  // The length takes two bytes, low one first: 300 (0x012c) becomes 2c 01.
  bytes_.push_back(static_cast<uint8_t>(v.size() & 0xff));
  bytes_.push_back(static_cast<uint8_t>(v.size() >> 8));
  bytes_.insert(bytes_.end(), v.begin(), v.end());
}

void WireWriter::WriteVector3(const Vector3& v) {
  bytes_.push_back(static_cast<uint8_t>(WireType::Vector3));
  Raw32(std::bit_cast<uint32_t>(v.x));
  Raw32(std::bit_cast<uint32_t>(v.y));
  Raw32(std::bit_cast<uint32_t>(v.z));
}

void WireWriter::WriteBytes(const std::vector<uint8_t>& v) {
  if (v.size() > kWireMaxMessage) {
    Fail("byte array of " + std::to_string(v.size()) + " bytes is too long");
    return;
  }
  bytes_.push_back(static_cast<uint8_t>(WireType::Bytes));
  Raw32(static_cast<uint32_t>(v.size()));
  bytes_.insert(bytes_.end(), v.begin(), v.end());
}

void WireWriter::WriteTable(const WireTable& table) { WriteTableAt(table, 0); }
void WireWriter::WriteValue(const WireValue& value) { WriteValueAt(value, 0); }

void WireWriter::WriteTableAt(const WireTable& table, int depth) {
  // The outermost table has depth 0, so at most kWireMaxDepth tables can sit inside one another;
  // this also bounds the recursion.
  if (depth >= kWireMaxDepth) {
    Fail("tables nested too deep");
    return;
  }
  if (table.size() > kWireMaxTableKeys) {
    Fail("table of " + std::to_string(table.size()) + " keys has too many");
    return;
  }
  bytes_.push_back(static_cast<uint8_t>(WireType::Table));
  bytes_.push_back(static_cast<uint8_t>(table.size()));
  for (size_t i = 0; i < table.entries.size(); ++i) {
    const WireEntry& e = table.entries[i];
    // The key length is written as one byte, which caps it at 255.
    if (e.key.empty() || e.key.size() > 255) {
      Fail("table key of " + std::to_string(e.key.size()) + " bytes");
      return;
    }
    for (size_t j = 0; j < i; ++j) {
      if (table.entries[j].key == e.key) {
        Fail("table key \"" + e.key + "\" twice");
        return;
      }
    }
    bytes_.push_back(static_cast<uint8_t>(e.key.size()));
    bytes_.insert(bytes_.end(), e.key.begin(), e.key.end());
    WriteValueAt(e.value, depth + 1);
  }
}

// depth is passed on unchanged because WriteTableAt already adds one per level. Strings get the
// default kWireMaxString here, so a longer one passes only through a direct WriteString with its
// own limit.
void WireWriter::WriteValueAt(const WireValue& value, int depth) {
  switch (value.type()) {
    case WireType::Null: WriteNull(); return;
    case WireType::Bool: WriteBool(*value.AsBool()); return;
    case WireType::Byte: WriteByte(*value.AsByte()); return;
    case WireType::Int32: WriteInt(*value.AsInt()); return;
    case WireType::Float: WriteFloat(*value.AsFloat()); return;
    case WireType::String: WriteString(*value.AsString()); return;
    case WireType::Vector3: WriteVector3(*value.AsVector3()); return;
    case WireType::Bytes: WriteBytes(*value.AsBytes()); return;
    case WireType::Table: WriteTableAt(*value.AsTable(), depth); return;
  }
}

}  // namespace engine

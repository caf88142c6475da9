#pragma once
// Encodes typed values into the room service's binary format. It refuses (and reports)
// anything the reader would refuse, so whatever it writes reads back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/wire_limits.h"
#include "engine/net/wire_value.h"

namespace engine {

class WireWriter {
 public:
  /// A raw byte (message op codes).
  void WriteOp(uint8_t op);
  void WriteNull();
  void WriteBool(bool v);
  void WriteByte(uint8_t v);
  void WriteInt(int32_t v);
  void WriteFloat(float v);
  /// Refused when longer than `maxBytes` (at most kWireMaxLongString).
  void WriteString(std::string_view v, size_t maxBytes = kWireMaxString);
  void WriteVector3(const Vector3& v);
  void WriteBytes(const std::vector<uint8_t>& v);
  void WriteTable(const WireTable& table);
  void WriteValue(const WireValue& value);

  /// False once anything was refused; the bytes are then not to be sent.
  bool ok() const { return error_.empty() && bytes_.size() <= kWireMaxMessage; }
  /// Why the writer refused, empty when it did not.
  std::string error() const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void WriteValueAt(const WireValue& value, int depth);
  void WriteTableAt(const WireTable& table, int depth);
  void Raw32(uint32_t v);
  void Fail(std::string reason);

  std::vector<uint8_t> bytes_;
  std::string error_;
};

}  // namespace engine

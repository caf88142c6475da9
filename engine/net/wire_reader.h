#pragma once
// Strict decoder of the room service's binary format: every length is checked against
// what remains and against the caps; the first fault sticks and names its reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/wire_limits.h"
#include "engine/net/wire_value.h"

namespace engine {

class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> bytes);

  /// False after the first fault; later reads then do nothing and return false.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  size_t remaining() const { return bytes_.size() - pos_; }
  /// Records a fault found by the caller (a value out of range); the first one sticks.
  void Fail(std::string reason);

  /// A raw byte (message op codes).
  bool ReadOp(uint8_t& out);
  /// Any value; strings inside capped at kWireMaxString.
  bool ReadValue(WireValue& out);
  // Typed reads: a value of another type is a fault.
  bool ReadBool(bool& out);
  bool ReadByte(uint8_t& out);
  bool ReadInt(int32_t& out);
  bool ReadFloat(float& out);
  bool ReadString(std::string& out, size_t maxBytes = kWireMaxString);
  bool ReadVector3(Vector3& out);
  bool ReadBytes(std::vector<uint8_t>& out);
  bool ReadTable(WireTable& out);
  /// A count of items to follow, each at least `minItemBytes` long, so a count can
  /// never ask for more than the bytes that remain.
  bool ReadCount(int32_t& out, size_t minItemBytes, int32_t maxCount);

 private:
  bool Need(size_t n, const char* what);
  bool ExpectType(WireType type);
  uint32_t Raw32();
  bool ReadValueAt(WireValue& out, int depth);
  bool ReadTableBody(WireTable& out, int depth);
  bool ReadStringBody(std::string& out, size_t maxBytes);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace engine

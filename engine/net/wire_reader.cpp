/*
 * Decodes a message by moving one position, pos_, forward over a borrowed byte span. The typed
 * reads first match the type tag with ExpectType, then ask Need for the bytes of the body, and
 * only then touch them. Tables and values call each other recursively with a depth that bounds the
 * nesting. A fault recorded by Fail makes Need refuse from then on, so a caller can chain reads
 * and check ok() once at the end.
 */
#include "engine/net/wire_reader.h"

#include <bit>

namespace engine {

WireReader::WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
  // An oversized message fails here, before any read, so the reads that follow all return false.
  if (bytes.size() > kWireMaxMessage) Fail("message of " + std::to_string(bytes.size()) + " bytes is too long");
}

void WireReader::Fail(std::string reason) {
  if (error_.empty()) error_ = std::move(reason);
}

bool WireReader::Need(size_t n, const char* what) {
  if (!ok()) return false;
  // Comparing with what remains, rather than adding n to pos_, cannot overflow however large n is.
  if (n > remaining()) {
    Fail(std::string(what) + " needs " + std::to_string(n) + " bytes, " + std::to_string(remaining()) + " remain");
    return false;
  }
  return true;
}

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. It checks nothing itself, so callers must
// have passed Need for these bytes.
uint32_t WireReader::Raw32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + static_cast<size_t>(i)]) << (8 * i);
  pos_ += 4;
  return v;
}

bool WireReader::ReadOp(uint8_t& out) {
  if (!Need(1, "op code")) return false;
  out = bytes_[pos_++];
  return true;
}

bool WireReader::ExpectType(WireType type) {
  if (!Need(1, "type tag")) return false;
  // The tag is only looked at here; the position moves past it once it matches.
  const uint8_t tag = bytes_[pos_];
  if (tag != static_cast<uint8_t>(type)) {
    Fail("expected type " + std::to_string(static_cast<int>(type)) + ", found " + std::to_string(tag));
    return false;
  }
  ++pos_;
  return true;
}

bool WireReader::ReadBool(bool& out) {
  if (!ExpectType(WireType::Bool) || !Need(1, "bool")) return false;
  const uint8_t b = bytes_[pos_++];
  // Only 0 and 1 are accepted, so each bool has a single encoding.
  if (b > 1) {
    Fail("bool of value " + std::to_string(b));
    return false;
  }
  out = b == 1;
  return true;
}

bool WireReader::ReadByte(uint8_t& out) {
  if (!ExpectType(WireType::Byte) || !Need(1, "byte")) return false;
  out = bytes_[pos_++];
  return true;
}

bool WireReader::ReadInt(int32_t& out) {
  if (!ExpectType(WireType::Int32) || !Need(4, "int")) return false;
  out = static_cast<int32_t>(Raw32());
  return true;
}

bool WireReader::ReadFloat(float& out) {
  if (!ExpectType(WireType::Float) || !Need(4, "float")) return false;
  out = std::bit_cast<float>(Raw32());
  return true;
}

bool WireReader::ReadStringBody(std::string& out, size_t maxBytes) {
  if (!Need(2, "string length")) return false;
  // The length is two bytes, lowest first: 2C 01 means 300, which the default cap of 256 refuses
  // before the body is looked at.
  const size_t n = static_cast<size_t>(bytes_[pos_]) | (static_cast<size_t>(bytes_[pos_ + 1]) << 8);
  pos_ += 2;
  if (n > maxBytes) {
    Fail("string of " + std::to_string(n) + " bytes is longer than " + std::to_string(maxBytes));
    return false;
  }
  if (!Need(n, "string")) return false;
  out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return true;
}

bool WireReader::ReadString(std::string& out, size_t maxBytes) {
  // A caller may raise the cap above the default, but not past the longest string the format
  // allows.
  if (maxBytes > kWireMaxLongString) maxBytes = kWireMaxLongString;
  return ExpectType(WireType::String) && ReadStringBody(out, maxBytes);
}

bool WireReader::ReadVector3(Vector3& out) {
  if (!ExpectType(WireType::Vector3) || !Need(12, "vector3")) return false;
  out.x = std::bit_cast<float>(Raw32());
  out.y = std::bit_cast<float>(Raw32());
  out.z = std::bit_cast<float>(Raw32());
  return true;
}

bool WireReader::ReadBytes(std::vector<uint8_t>& out) {
  if (!ExpectType(WireType::Bytes) || !Need(4, "byte array length")) return false;
  // There is no separate cap for byte arrays: the length has to fit in what remains of the
  // message, and that is checked before anything is allocated.
  const size_t n = Raw32();
  if (!Need(n, "byte array")) return false;
  out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return true;
}

bool WireReader::ReadTable(WireTable& out) { return ExpectType(WireType::Table) && ReadTableBody(out, 0); }

// Expects the table's tag to be consumed already. `out` is cleared only after the count has passed
// its checks, and a fault in a later entry leaves the entries read so far in it.
bool WireReader::ReadTableBody(WireTable& out, int depth) {
  // The outermost table has depth 0, so with a limit of 4 the depths 0 to 3 are read and a fifth
  // level is refused. This also bounds the recursion.
  if (depth >= kWireMaxDepth) {
    Fail("tables nested too deep");
    return false;
  }
  if (!Need(1, "table count")) return false;
  const size_t count = bytes_[pos_++];
  if (count > kWireMaxTableKeys) {
    Fail("table of " + std::to_string(count) + " keys has too many");
    return false;
  }
  // A key of one byte and a null value are the least an entry can take.
  if (!Need(count * 3, "table entries")) return false;
  out.entries.clear();
  out.entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (!Need(1, "key length")) return false;
    const size_t n = bytes_[pos_++];
    if (n == 0) {
      Fail("empty table key");
      return false;
    }
    if (!Need(n, "key")) return false;
    std::string key(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    // Keeps the table's keys unique. The search is linear, but the key cap keeps it to 64 entries
    // at most.
    if (out.Find(key) != nullptr) {
      Fail("table key \"" + key + "\" twice");
      return false;
    }
    WireValue value;
    // A value that is itself a table is then read one level deeper.
    if (!ReadValueAt(value, depth + 1)) return false;
    out.entries.push_back({std::move(key), std::move(value)});
  }
  return true;
}

bool WireReader::ReadValue(WireValue& out) { return ReadValueAt(out, 0); }

// Looks at the tag without consuming it, because the typed reads called below check it again
// themselves. Null and Table have no such read here, so their cases step over the tag.
bool WireReader::ReadValueAt(WireValue& out, int depth) {
  if (!Need(1, "type tag")) return false;
  const uint8_t tag = bytes_[pos_];
  switch (static_cast<WireType>(tag)) {
    case WireType::Null:
      ++pos_;
      out = WireValue::Null();
      return true;
    case WireType::Bool: {
      bool v = false;
      if (!ReadBool(v)) return false;
      out = WireValue::OfBool(v);
      return true;
    }
    case WireType::Byte: {
      uint8_t v = 0;
      if (!ReadByte(v)) return false;
      out = WireValue::OfByte(v);
      return true;
    }
    case WireType::Int32: {
      int32_t v = 0;
      if (!ReadInt(v)) return false;
      out = WireValue::OfInt(v);
      return true;
    }
    case WireType::Float: {
      float v = 0;
      if (!ReadFloat(v)) return false;
      out = WireValue::OfFloat(v);
      return true;
    }
    case WireType::String: {
      std::string v;
      if (!ReadString(v)) return false;
      out = WireValue::OfString(std::move(v));
      return true;
    }
    case WireType::Vector3: {
      Vector3 v;
      if (!ReadVector3(v)) return false;
      out = WireValue::OfVector3(v);
      return true;
    }
    case WireType::Bytes: {
      std::vector<uint8_t> v;
      if (!ReadBytes(v)) return false;
      out = WireValue::OfBytes(std::move(v));
      return true;
    }
    case WireType::Table: {
      ++pos_;
      WireTable v;
      if (!ReadTableBody(v, depth)) return false;
      out = WireValue::OfTable(std::move(v));
      return true;
    }
  }
  // The switch has no default, so a tag outside the enum ends up here.
  Fail("unknown type tag " + std::to_string(tag));
  return false;
}

bool WireReader::ReadCount(int32_t& out, size_t minItemBytes, int32_t maxCount) {
  int32_t n = 0;
  if (!ReadInt(n)) return false;
  if (n < 0 || n > maxCount) {
    Fail("count " + std::to_string(n) + " out of range");
    return false;
  }
  // Dividing avoids the overflow that multiplying the count could cause. With 20 bytes left and
  // items of at least 8, a count of 2 passes and 3 fails.
  if (minItemBytes > 0 && static_cast<size_t>(n) > remaining() / minItemBytes) {
    Fail("count " + std::to_string(n) + " exceeds what remains");
    return false;
  }
  out = n;
  return true;
}

}  // namespace engine

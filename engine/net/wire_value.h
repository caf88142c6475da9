#pragma once
// One typed value of the room service's wire format: what properties, call arguments
// and state streams carry.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

enum class WireType : uint8_t { Null = 0, Bool, Byte, Int32, Float, String, Vector3, Bytes, Table };

struct WireEntry;
struct WireValue;

/// String-keyed table in insertion order; keys are unique.
struct WireTable {
  std::vector<WireEntry> entries;

  /// The value of `key`, or null when absent.
  const WireValue* Find(std::string_view key) const;
  /// Sets or replaces `key`, keeping the first position of a key.
  void Set(std::string_view key, WireValue value);
  /// True when a key was removed.
  bool Erase(std::string_view key);
  size_t size() const;
  bool empty() const;
  /// Applies `changes` as a merge: a null value removes its key.
  void Merge(const WireTable& changes);
  std::vector<std::string> Keys() const;
};

struct WireValue {
  using Bytes = std::vector<uint8_t>;
  std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string, Vector3, Bytes, WireTable> data;

  WireValue();
  static WireValue Null();
  static WireValue OfBool(bool v);
  static WireValue OfByte(uint8_t v);
  static WireValue OfInt(int32_t v);
  static WireValue OfFloat(float v);
  static WireValue OfString(std::string v);
  static WireValue OfVector3(Vector3 v);
  static WireValue OfBytes(Bytes v);
  static WireValue OfTable(WireTable v);

  WireType type() const { return static_cast<WireType>(data.index()); }
  bool isNull() const { return data.index() == 0; }
  /// Typed reads: null when the value holds another type.
  const bool* AsBool() const { return std::get_if<bool>(&data); }
  const uint8_t* AsByte() const { return std::get_if<uint8_t>(&data); }
  const int32_t* AsInt() const { return std::get_if<int32_t>(&data); }
  const float* AsFloat() const { return std::get_if<float>(&data); }
  const std::string* AsString() const { return std::get_if<std::string>(&data); }
  const Vector3* AsVector3() const { return std::get_if<Vector3>(&data); }
  const Bytes* AsBytes() const { return std::get_if<Bytes>(&data); }
  const WireTable* AsTable() const { return std::get_if<WireTable>(&data); }

  /// Short text for log lines ("int 3", "string \"x\"").
  std::string Describe() const;

 private:
  template <class T>
  static WireValue Make(T v);
};

struct WireEntry {
  std::string key;
  WireValue value;
};

// Defined here, where WireEntry is complete.
inline WireValue::WireValue() = default;
template <class T>
WireValue WireValue::Make(T v) {
  WireValue w;
  w.data.template emplace<T>(std::move(v));
  return w;
}
inline WireValue WireValue::Null() { return WireValue(); }
inline WireValue WireValue::OfBool(bool v) { return Make(v); }
inline WireValue WireValue::OfByte(uint8_t v) { return Make(v); }
inline WireValue WireValue::OfInt(int32_t v) { return Make(v); }
inline WireValue WireValue::OfFloat(float v) { return Make(v); }
inline WireValue WireValue::OfString(std::string v) { return Make(std::move(v)); }
inline WireValue WireValue::OfVector3(Vector3 v) { return Make(v); }
inline WireValue WireValue::OfBytes(Bytes v) { return Make(std::move(v)); }
inline WireValue WireValue::OfTable(WireTable v) { return Make(std::move(v)); }
inline size_t WireTable::size() const { return entries.size(); }
inline bool WireTable::empty() const { return entries.empty(); }

/// Exact equality: floats compare by their bits, so NaN payloads round-trip as equal.
bool operator==(const WireValue& a, const WireValue& b);
bool operator==(const WireTable& a, const WireTable& b);

}  // namespace engine

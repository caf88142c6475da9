/*
 * Implements the lookups and edits of the string-keyed table, and the text form and equality of
 * values. Tables are plain vectors searched from the front, so each access by key is linear and
 * the order of entries is kept. Merge is built on Set and Erase, and the two equality operators
 * call each other to compare nested tables.
 */
#include "engine/net/wire_value.h"

#include <bit>
#include <cstring>

namespace engine {

const WireValue* WireTable::Find(std::string_view key) const {
  for (const WireEntry& e : entries) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}

void WireTable::Set(std::string_view key, WireValue value) {
  for (WireEntry& e : entries) {
    if (e.key == key) {
      e.value = std::move(value);
      return;
    }
  }
  entries.push_back({std::string(key), std::move(value)});
}

bool WireTable::Erase(std::string_view key) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->key == key) {
      entries.erase(it);
      return true;
    }
  }
  return false;
}

// Works on the top level only: a nested table in `changes` replaces the old one whole, and nulls
// inside it are stored as they are. Removing an absent key does nothing.
void WireTable::Merge(const WireTable& changes) {
  for (const WireEntry& e : changes.entries) {
    if (e.value.isNull()) {
      Erase(e.key);
    } else {
      Set(e.key, e.value);
    }
  }
}

std::vector<std::string> WireTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const WireEntry& e : entries) keys.push_back(e.key);
  return keys;
}

std::string WireValue::Describe() const {
  // type() is the variant's index cast to the enum, so the enum and the variant's alternatives
  // must stay in the same order, or the dereferences below would hit null.
  switch (type()) {
    case WireType::Null: return "null";
    case WireType::Bool: return *AsBool() ? "bool true" : "bool false";
    case WireType::Byte: return "byte " + std::to_string(*AsByte());
    case WireType::Int32: return "int " + std::to_string(*AsInt());
    case WireType::Float: return "float " + std::to_string(*AsFloat());
    case WireType::String: return "string \"" + *AsString() + "\"";
    case WireType::Vector3: return "vector3 " + AsVector3()->ToString();
    case WireType::Bytes: return "bytes[" + std::to_string(AsBytes()->size()) + "]";
    case WireType::Table: return "table[" + std::to_string(AsTable()->size()) + "]";
  }
  return "?";
}

namespace {
// By bits, 0.0 and -0.0 differ, while a NaN equals another with the same bits.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

bool operator==(const WireValue& a, const WireValue& b) {
  // Once the types agree, the typed reads of both sides below are non-null.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case WireType::Null: return true;
    case WireType::Bool: return *a.AsBool() == *b.AsBool();
    case WireType::Byte: return *a.AsByte() == *b.AsByte();
    case WireType::Int32: return *a.AsInt() == *b.AsInt();
    case WireType::Float: return SameBits(*a.AsFloat(), *b.AsFloat());
    case WireType::String: return *a.AsString() == *b.AsString();
    case WireType::Vector3: {
      const Vector3& u = *a.AsVector3();
      const Vector3& v = *b.AsVector3();
      return SameBits(u.x, v.x) && SameBits(u.y, v.y) && SameBits(u.z, v.z);
    }
    case WireType::Bytes: return *a.AsBytes() == *b.AsBytes();
    case WireType::Table: return *a.AsTable() == *b.AsTable();
  }
  return false;
}

bool operator==(const WireTable& a, const WireTable& b) {
  if (a.entries.size() != b.entries.size()) return false;
  // Entries are compared position by position, so the same keys and values inserted in another
  // order make unequal tables.
  for (size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].key != b.entries[i].key || !(a.entries[i].value == b.entries[i].value)) return false;
  }
  return true;
}

}  // namespace engine

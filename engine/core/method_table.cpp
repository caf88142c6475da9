/*
 * Finds a callable method by name and checks that an argument holds the type it takes, without
 * converting between types.
 */
#include "engine/core/method_table.h"

namespace engine {

bool MethodEntry::Accepts(const MethodArg& value) const {
  switch (arg) {
    case ArgKind::None: return true;  // an argument given to a method without one is dropped
    case ArgKind::Int: return std::holds_alternative<int>(value);
    case ArgKind::Float: return std::holds_alternative<float>(value);
    case ArgKind::String: return std::holds_alternative<std::string>(value);
    case ArgKind::Object: return std::holds_alternative<Object*>(value);
  }
  return false;
}

const MethodEntry* MethodTable::Find(std::string_view name) const {
  // The first match wins, so a later entry of the same name is unreachable.
  for (const MethodEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace engine

/*
 * Makes member functions callable by name with wire values. A class builds its table with
 * RpcTable::Of; each binding deduces the parameter types from a method pointer and hides them
 * behind an RpcEntry. A caller gets the entry from Find and runs its call, which checks the
 * argument count, converts each value and only then invokes the method. ToWire goes the other way,
 * for sending.
 */
#pragma once
// The remote calls a network behaviour class answers, by method name, with typed
// arguments in order (int32, byte, bool, float, string, vector3) and optionally a
// last `const RpcInfo&` that receives the sender.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/net/rpc_info.h"
#include "engine/net/wire_value.h"

namespace engine {

class NetBehaviour;

namespace detail {
// Types must match exactly: a byte sent for an int32 parameter is a mismatch, not widened. The
// comma expression assigns and then yields true; on a mismatch `out` is left alone.
inline bool FromWire(const WireValue& v, int32_t& out) { return v.AsInt() != nullptr && (out = *v.AsInt(), true); }
inline bool FromWire(const WireValue& v, uint8_t& out) { return v.AsByte() != nullptr && (out = *v.AsByte(), true); }
inline bool FromWire(const WireValue& v, bool& out) { return v.AsBool() != nullptr && (out = *v.AsBool(), true); }
inline bool FromWire(const WireValue& v, float& out) { return v.AsFloat() != nullptr && (out = *v.AsFloat(), true); }
inline bool FromWire(const WireValue& v, std::string& out) {
  return v.AsString() != nullptr && (out = *v.AsString(), true);
}
inline bool FromWire(const WireValue& v, Vector3& out) { return v.AsVector3() != nullptr && (out = *v.AsVector3(), true); }

// An RpcInfo parameter is filled from the call's context; other parameters take the wire value at
// their own position.
template <class Arg>
bool TakeArg(std::span<const WireValue> args, const RpcInfo& info, size_t index, Arg& out) {
  if constexpr (std::is_same_v<Arg, RpcInfo>) {
    out = info;
    return true;
  } else {
    return index < args.size() && FromWire(args[index], out);
  }
}

template <class... A>
constexpr bool LastIsInfo() {
  if constexpr (sizeof...(A) == 0) {
    return false;
  } else {
    return std::is_same_v<std::remove_cvref_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>, RpcInfo>;
  }
}
}  // namespace detail

/// One callable remote method. `call` returns false when the arguments do not match.
struct RpcEntry {
  std::string name;
  std::function<bool(NetBehaviour&, std::span<const WireValue>, const RpcInfo&)> call;
};

template <class T>
struct RpcBinding {
  template <class... A>
  RpcBinding(std::string_view name, void (T::*fn)(A...)) {  // NOLINT: built from braces
    entry.name = std::string(name);
    entry.call = [fn](NetBehaviour& self, std::span<const WireValue> args, const RpcInfo& info) {
      // A method taking (int32_t, const RpcInfo&) has two parameters but expects one wire value.
      constexpr size_t wireCount = sizeof...(A) - (detail::LastIsInfo<A...>() ? 1 : 0);
      if (args.size() != wireCount) return false;
      // The cast is unchecked, so an entry may only be called on an instance of the class it was
      // bound for.
      return Call(static_cast<T&>(self), fn, args, info, std::index_sequence_for<A...>());
    };
  }
  RpcEntry entry;

 private:
  template <class... A, size_t... I>
  static bool Call(T& self, void (T::*fn)(A...), std::span<const WireValue> args, const RpcInfo& info,
                   std::index_sequence<I...>) {
    // Values are held without const or reference, so a `const std::string&` parameter binds to a
    // string that lives here until the method returns.
    std::tuple<std::remove_cvref_t<A>...> values;
    // The fold runs left to right and stops at the first mismatch, so the method never runs with
    // only part of its arguments.
    if (!(... && detail::TakeArg(args, info, I, std::get<I>(values)))) return false;
    (self.*fn)(std::get<I>(values)...);
    return true;
  }
};

class RpcTable {
 public:
  RpcTable() = default;
  RpcTable(std::string className, std::vector<RpcEntry> entries)
      : className_(std::move(className)), entries_(std::move(entries)) {}

  template <class T>
  static RpcTable Of(std::string className, std::initializer_list<RpcBinding<T>> bindings) {
    std::vector<RpcEntry> entries;
    for (const RpcBinding<T>& b : bindings) entries.push_back(b.entry);
    return RpcTable(std::move(className), std::move(entries));
  }

  const std::string& className() const { return className_; }
  // Names match exactly, case included, and the first of two equal names wins. The pointer leads
  // into this table and must not outlive it.
  const RpcEntry* Find(std::string_view name) const {
    for (const RpcEntry& e : entries_) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }

 private:
  std::string className_;
  std::vector<RpcEntry> entries_;
};

/// Arguments as they go on the wire; only the types a handler can take.
inline WireValue ToWire(int32_t v) { return WireValue::OfInt(v); }
inline WireValue ToWire(uint8_t v) { return WireValue::OfByte(v); }
inline WireValue ToWire(bool v) { return WireValue::OfBool(v); }
inline WireValue ToWire(float v) { return WireValue::OfFloat(v); }
inline WireValue ToWire(std::string_view v) { return WireValue::OfString(std::string(v)); }
inline WireValue ToWire(const std::string& v) { return WireValue::OfString(v); }
// Without this overload a string literal would choose the bool one, because pointer to bool is a
// built-in conversion and beats those to string types.
inline WireValue ToWire(const char* v) { return WireValue::OfString(v); }
inline WireValue ToWire(const Vector3& v) { return WireValue::OfVector3(v); }

}  // namespace engine

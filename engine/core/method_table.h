#pragma once
// The methods a component class makes callable by name: named calls (Invoke), routines
// started by name, messages and animation events. Each class lists its own.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;
class Object;

/// The one argument a method called by name may take.
using MethodArg = std::variant<std::monostate, int, float, std::string, Object*>;

enum class ArgKind : uint8_t { None, Int, Float, String, Object };

/// One callable method: either a plain method or a routine.
struct MethodEntry {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;        // plain methods
  std::function<Routine(Component&, const MethodArg&)> routine;  // routine methods

  bool isRoutine() const { return static_cast<bool>(routine); }
  /// True when `value` carries what this method takes.
  bool Accepts(const MethodArg& value) const;
};

/// Ties a name to a member function of T; the table is built from a list of these.
template <class T>
struct MethodBinding {
  template <class R>
  MethodBinding(std::string_view name, R (T::*fn)()) {  // NOLINT: built from braces
    CheckReturn<R>();
    entry.name = std::string(name);
    Bind<R>(fn, [](const MethodArg&) { return std::tuple<>(); });
  }

  template <class R, class A>
  MethodBinding(std::string_view name, R (T::*fn)(A)) {  // NOLINT: built from braces
    CheckReturn<R>();
    using Arg = std::remove_cvref_t<A>;
    entry.name = std::string(name);
    if constexpr (std::is_same_v<Arg, int>) {
      entry.arg = ArgKind::Int;
      Bind<R>(fn, [](const MethodArg& a) { return std::tuple<int>(std::get<int>(a)); });
    } else if constexpr (std::is_same_v<Arg, bool>) {
      // Events and messages carry a flag as an int, non-zero for true.
      entry.arg = ArgKind::Int;
      Bind<R>(fn, [](const MethodArg& a) { return std::tuple<bool>(std::get<int>(a) != 0); });
    } else if constexpr (std::is_same_v<Arg, float>) {
      entry.arg = ArgKind::Float;
      Bind<R>(fn, [](const MethodArg& a) { return std::tuple<float>(std::get<float>(a)); });
    } else if constexpr (std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::string_view>) {
      entry.arg = ArgKind::String;
      Bind<R>(fn, [](const MethodArg& a) { return std::tuple<Arg>(Arg(std::get<std::string>(a))); });
    } else {
      static_assert(std::is_pointer_v<Arg> && std::is_base_of_v<Object, std::remove_pointer_t<Arg>>,
                    "argument must be int, bool, float, string or an engine object pointer");
      entry.arg = ArgKind::Object;
      Bind<R>(fn, [](const MethodArg& a) { return std::tuple<Arg>(dynamic_cast<Arg>(std::get<Object*>(a))); });
    }
  }

  MethodEntry entry;

 private:
  template <class R>
  static constexpr void CheckReturn() {
    static_assert(std::is_same_v<R, void> || std::is_same_v<R, Routine>,
                  "a method called by name returns void or Routine");
  }

  template <class R, class Fn, class Convert>
  void Bind(Fn fn, Convert convert) {
    if constexpr (std::is_same_v<R, void>) {
      entry.call = [fn, convert](Component& self, const MethodArg& a) {
        std::apply([&](auto&&... args) { (static_cast<T&>(self).*fn)(args...); }, convert(a));
      };
    } else {
      entry.routine = [fn, convert](Component& self, const MethodArg& a) {
        return std::apply([&](auto&&... args) { return (static_cast<T&>(self).*fn)(args...); }, convert(a));
      };
    }
  }
};

/// A class's callable methods, found by name.
class MethodTable {
 public:
  MethodTable() = default;
  MethodTable(std::string className, std::vector<MethodEntry> entries)
      : className_(std::move(className)), entries_(std::move(entries)) {}

  template <class T>
  static MethodTable Of(std::string className, std::initializer_list<MethodBinding<T>> bindings) {
    std::vector<MethodEntry> entries;
    entries.reserve(bindings.size());
    for (const MethodBinding<T>& b : bindings) entries.push_back(b.entry);
    return MethodTable(std::move(className), std::move(entries));
  }

  const std::string& className() const { return className_; }
  /// The entry of that name, or null.
  const MethodEntry* Find(std::string_view name) const;

 private:
  std::string className_;
  std::vector<MethodEntry> entries_;
};

}  // namespace engine

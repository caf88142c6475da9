#pragma once
// Sends one kind of UI event to the handlers on an object, or on the first object up the
// parent chain that has one.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

struct ExecuteEvents {
  /// True when a live handler of kind I is on the object (enabled on an active object,
  /// or merely enabled when `includeInactive`).
  template <class I>
  static bool CanHandle(const GameObject* target, bool includeInactive = false) {
    if (target == nullptr) return false;
    for (const auto& c : target->components()) {
      if (Eligible(*c, includeInactive) && dynamic_cast<I*>(c.get()) != nullptr) return true;
    }
    return false;
  }

  /// Calls `call(handler)` on every handler of kind I on the object; false when none.
  /// Handlers may add, remove or hide things: each is checked again just before its call.
  template <class I, class Fn>
  static bool Execute(GameObject* target, Fn&& call, bool includeInactive = false) {
    if (target == nullptr) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
      if (Eligible(*c, includeInactive) && dynamic_cast<I*>(c.get()) != nullptr) handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : handlers) {
      Component* c = ref.get();
      if (c == nullptr || !Eligible(*c, includeInactive)) continue;
      if (I* handler = dynamic_cast<I*>(c)) call(*handler);
    }
    return !handlers.empty();
  }

  /// The object itself or the nearest parent with a handler of kind I; null when none.
  template <class I>
  static GameObject* GetEventHandler(GameObject* target) {
    for (Transform* t = target != nullptr ? target->transform() : nullptr; t != nullptr; t = t->parent()) {
      if (CanHandle<I>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
  }

  /// Bubbles: sends to the first object from `target` upward that handles I, and returns it.
  template <class I, class Fn>
  static GameObject* ExecuteHierarchy(GameObject* target, Fn&& call) {
    GameObject* handler = GetEventHandler<I>(target);
    if (handler != nullptr) Execute<I>(handler, call);
    return handler;
  }

 private:
  static bool Eligible(const Component& c, bool includeInactive) {
    return c.alive() && (includeInactive ? c.enabled() : c.isActiveAndEnabled());
  }
};

}  // namespace engine

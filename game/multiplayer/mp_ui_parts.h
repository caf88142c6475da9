#pragma once
// Small reads and switches the match display's files share: a scene part shown or hidden,
// a child by index that may be missing (scene data), a component on it.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game::mp_ui {

/// Shows or hides `o`; nothing when it is gone or already so.
inline void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

/// The `i`-th child of `t`, or null (without a log line) when there is none.
inline engine::Transform* ChildOf(engine::Transform* t, int i) {
  return t != nullptr && i >= 0 && i < t->childCount() ? t->GetChild(i) : nullptr;
}

/// The `T` on the `i`-th child of `t`, or null.
template <class T>
T* At(engine::Transform* t, int i) {
  engine::Transform* c = ChildOf(t, i);
  return c != nullptr ? c->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace game::mp_ui

#pragma once
// Small math and lookup helpers of the vehicle physics.

#include <span>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

struct F {
  /// The element of largest magnitude (the first of equal ones); 0 for an empty list.
  static float MaxAbs(std::span<const float> nums);

  /// The T on the highest ancestor of `tr` that has one (not `tr` itself), or null.
  template <class T>
  static T* GetTopmostParentComponent(const engine::Transform* tr) {
    T* found = nullptr;
    for (const engine::Transform* t = tr != nullptr ? tr->parent() : nullptr; t != nullptr; t = t->parent()) {
      if (T* c = t->gameObject()->GetComponent<T>()) found = c;
    }
    return found;
  }
};

}  // namespace game

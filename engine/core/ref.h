#pragma once
// Weak reference to a scene object: reads null once the object is destroyed.

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// T may be incomplete where a Ref is declared; it must be complete where one is read.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a null pointer
  Ref(T* object) : block_(object != nullptr ? object->handle() : nullptr) {}  // NOLINT: as a pointer
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : block_(other.block()) {}  // NOLINT: upcast like pointers

  /// The object, or null when none was set or it has been destroyed.
  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");
    return block_ != nullptr && block_->object != nullptr ? static_cast<T*>(block_->object) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { block_.reset(); }

  const std::shared_ptr<HandleBlock>& block() const { return block_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<HandleBlock> block_;
};

/// A checked downcast of a weak reference (null when the object is not a U).
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.get()));
}

/// Drops the entries of a list whose object was never set or has been destroyed.
template <class T>
void PruneDead(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

/// Prunes a list as PruneDead does and returns its live objects, in order.
template <class T>
std::vector<T*> LiveObjects(std::vector<Ref<T>>& list) {
  PruneDead(list);
  std::vector<T*> out;
  out.reserve(list.size());
  for (const Ref<T>& r : list) out.push_back(r.get());
  return out;
}

}  // namespace engine

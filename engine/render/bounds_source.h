#pragma once
// A renderer's setting its bounds come from (a sprite, a skin's mesh, bounds or root bone):
// reads like the value it holds, and tells the renderer whenever a value is put in, so the
// visibility pass keeps the bounds until then.

#include <cstddef>
#include <utility>

namespace engine {

class Renderer;

/// The render system works the renderer's bounds out again at its next test.
void NoteBoundsSourceChanged(Renderer& owner);

template <class T>
class BoundsSource {
 public:
  explicit BoundsSource(Renderer* owner, T value = T()) : value_(std::move(value)), owner_(owner) {}
  // The renderer it tells is fixed: a source is never copied into another renderer.
  BoundsSource(const BoundsSource&) = delete;
  BoundsSource& operator=(const BoundsSource& other) { return *this = other.value_; }
  /// Every value put in is told (changes made through the value itself are the value's own
  /// business: a mesh tells of its new bounds, a sprite's never change).
  BoundsSource& operator=(T value) {
    value_ = std::move(value);
    if (owner_ != nullptr) NoteBoundsSourceChanged(*owner_);
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT: reads as the value it holds
  const T& value() const { return value_; }

  // For pointers (shared or weak): read like one.
  auto get() const requires requires(const T& v) { v.get(); } { return value_.get(); }
  auto operator->() const requires requires(const T& v) { v.get(); } { return value_.get(); }
  explicit operator bool() const requires requires(const T& v) { v.get(); } { return value_.get() != nullptr; }
  friend bool operator==(const BoundsSource& a, std::nullptr_t) requires requires(const T& v) { v.get(); } {
    return a.value_.get() == nullptr;
  }
  friend bool operator==(const BoundsSource& a, const T& b) { return a.value_ == b; }

 private:
  T value_;
  Renderer* owner_;
};

}  // namespace engine

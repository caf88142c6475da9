#pragma once
// Base of everything a scene owns (game objects, components, transforms), with the
// handle block that weak references read.

#include <cstdint>
#include <memory>

namespace engine {

class Object;

/// Shared between an object and every weak reference to it; the object clears it when
/// it is destroyed so that references read null from then on.
struct HandleBlock {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique within the process for the object's lifetime.
  int64_t GetInstanceID() const { return id_; }
  const std::shared_ptr<HandleBlock>& handle() const { return handle_; }
  /// True until the engine has destroyed the object (weak references then read null).
  bool alive() const { return handle_->object != nullptr; }

 protected:
  /// Called by the engine when destruction takes effect, before the memory goes.
  void ReleaseHandle() { handle_->object = nullptr; }

 private:
  int64_t id_;
  std::shared_ptr<HandleBlock> handle_;
};

}  // namespace engine

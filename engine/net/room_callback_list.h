#pragma once
// The targets that hear the room client's callbacks, in registration order. A target
// that is an engine object is dropped once destroyed; targets may come and go while a
// callback is being sent.

#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/net/room_callbacks.h"

namespace engine {

class RoomCallbackList {
 public:
  /// Adds a target once; null is ignored.
  void Add(RoomCallbacks* target);
  void Remove(RoomCallbacks* target);
  /// Calls `fn(target)` on every target registered now and still registered when its
  /// turn comes.
  template <class Fn>
  void Emit(Fn&& fn);

 private:
  struct Target {
    RoomCallbacks* target;
    Ref<Object> guard;  // set when the target is an engine object
    bool hasGuard;
  };
  bool Registered(const RoomCallbacks* target) const;

  std::vector<Target> targets_;
};

template <class Fn>
void RoomCallbackList::Emit(Fn&& fn) {
  std::erase_if(targets_, [](const Target& t) { return t.hasGuard && !t.guard; });
  const std::vector<Target> snapshot = targets_;
  for (const Target& t : snapshot) {
    if (t.hasGuard && !t.guard) continue;
    if (Registered(t.target)) fn(*t.target);
  }
}

}  // namespace engine

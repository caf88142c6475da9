/*
 * Keeps each callback target once, with a guard reference for those that are engine objects.
 */
#include "engine/net/room_callback_list.h"

namespace engine {

void RoomCallbackList::Add(RoomCallbacks* target) {
  if (target == nullptr || Registered(target)) return;
  auto* object = dynamic_cast<Object*>(target);
  // hasGuard tells a plain target, whose guard is empty from the start, from a destroyed object.
  targets_.push_back({target, Ref<Object>(object), object != nullptr});
}

void RoomCallbackList::Remove(RoomCallbacks* target) {
  std::erase_if(targets_, [&](const Target& t) { return t.target == target; });
}

bool RoomCallbackList::Registered(const RoomCallbacks* target) const {
  return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.target == target; });
}

}  // namespace engine

/*
 * Builds network objects, finds them by view id and picks free ids. Spawn parks an identity in
 * pending_ while the engine instantiates the template, and a view waking meanwhile picks it up
 * through Claim. views_ maps ids to views and order_ keeps the same ids in creation order, so the
 * two are changed together.
 */
#include "engine/net/network_view_registry.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network_view.h"

namespace engine {

GameObject* NetworkViewRegistry::Spawn(std::string_view templateName, const Vector3& position,
                                       const Quaternion& rotation, int32_t viewId, int32_t owner, bool roomObject,
                                       uint8_t group) {
  pending_ = {viewId, owner, roomObject};
  hasPending_ = true;
  GameObject* object = engine_.Instantiate(templateName, position, rotation);
  // Cleared even if no view claimed it, or a view waking later would take this object's identity.
  hasPending_ = false;
  if (object == nullptr) return nullptr;
  NetworkView* view = object->GetComponent<NetworkView>();
  if (view == nullptr) view = object->AddComponent<NetworkView>();
  // Needed for a view added just above, which woke with nothing pending.
  view->SetIdentity(viewId, owner, roomObject);
  view->group = group;
  views_[viewId] = Ref<NetworkView>(view);
  order_.push_back(viewId);
  return object;
}

void NetworkViewRegistry::Claim(NetworkView& view) {
  if (!hasPending_) return;
  view.SetIdentity(pending_.viewId, pending_.owner, pending_.roomObject);
  // The first view to wake takes the identity; others in the same template get none from here.
  hasPending_ = false;
}

void NetworkViewRegistry::Forget(NetworkView& view) {
  auto it = views_.find(view.viewId());
  // The id may by now belong to another live view, whose entry must stay.
  if (it != views_.end() && (it->second.get() == &view || !it->second)) {
    views_.erase(it);
    std::erase(order_, view.viewId());
  }
}

NetworkView* NetworkViewRegistry::Get(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it != views_.end() ? it->second.get() : nullptr;
}

int32_t NetworkViewRegistry::NextId(bool roomObject, int32_t localActor) {
  // An id stays taken while its entry exists, even after its object has gone.
  if (roomObject) {
    for (int32_t i = 0; i < kViewsPerActor - 1; ++i) {
      // Starts just after the last id and wraps within 1..999: last 5 gives 6, last 999 gives 1.
      const int32_t id = (lastRoomViewId_ + i) % (kViewsPerActor - 1) + 1;
      if (views_.find(id) == views_.end()) {
        lastRoomViewId_ = id;
        return id;
      }
    }
    return 0;
  }
  const int32_t base = localActor * kViewsPerActor;
  for (int32_t i = 0; i < kViewsPerActor - 1; ++i) {
    const int32_t slot = (nextOwnView_ - 1 + i) % (kViewsPerActor - 1) + 1;
    if (views_.find(base + slot) == views_.end()) {
      // The next search starts one slot further. For actor 2, slot 1 gives id 2001 and leaves 2;
      // slot 999 leaves 1.
      nextOwnView_ = slot % (kViewsPerActor - 1) + 1;
      return base + slot;
    }
  }
  return 0;
}

void NetworkViewRegistry::StartRoom(int32_t lastRoomViewId) {
  lastRoomViewId_ = std::clamp(lastRoomViewId, 0, kViewsPerActor - 1);
  nextOwnView_ = 1;
}

void NetworkViewRegistry::NoteRoomObject(int32_t viewId) {
  lastRoomViewId_ = std::max(lastRoomViewId_, std::clamp(viewId, 0, kViewsPerActor - 1));
}

void NetworkViewRegistry::DestroyView(int32_t viewId) {
  NetworkView* view = Get(viewId);
  if (view == nullptr) return;
  GameObject* object = view->gameObject();
  // The object pointer is read first, and the entry goes before the engine is asked to destroy.
  Forget(*view);
  engine_.Destroy(object);
}

void NetworkViewRegistry::DestroyViewsOf(int32_t actor) {
  // Ids are gathered first because DestroyView erases from order_.
  std::vector<int32_t> gone;
  for (int32_t id : order_) {
    const NetworkView* view = Get(id);
    if (view != nullptr && !view->isRoomObject() && view->ownerActor() == actor) gone.push_back(id);
  }
  for (int32_t id : gone) DestroyView(id);
}

void NetworkViewRegistry::DestroyAll() {
  for (int32_t id : order_) {
    const NetworkView* view = Get(id);
    if (view != nullptr && view->gameObject() != nullptr) engine_.Destroy(view->gameObject());
  }
  views_.clear();
  order_.clear();
}

}  // namespace engine

#include "engine/ui/canvas_group.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

// Calls fn(group) for each enabled group from the object upward until one ignores its
// parents; fn returns false to stop early.
template <class Fn>
void WalkGroups(const GameObject* object, Fn&& fn) {
  for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent()) {
    const GameObject* here = t->gameObject();
    // Most objects have no group: the typed lookup says so without gathering a list, and
    // names the first live one, so the components before it need no cast.
    const Component* first = here->GetComponent<CanvasGroup>();
    if (first == nullptr) continue;
    bool stop = false;
    bool reached = false;
    // Read in place, in the order GetComponents gives: fn only reads the groups, and
    // this runs for every control each frame.
    for (const auto& component : here->components()) {
      reached = reached || component.get() == first;
      if (!reached) continue;
      const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (group == nullptr || !group->alive() || !group->isActiveAndEnabled()) continue;
      if (!fn(*group)) return;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  bool allowed = true;
  WalkGroups(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
  bool blocks = true;
  WalkGroups(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

float CanvasGroup::Alpha(const GameObject* object) {
  float alpha = 1.0f;
  WalkGroups(object, [&](const CanvasGroup& g) {
    alpha *= std::isfinite(g.alpha) ? Mathf::Clamp01(g.alpha) : 0.0f;
    return true;
  });
  return alpha;
}

// A group coming or going changes which graphics block pointers.
void CanvasGroup::OnEnable() {
  if (EventSystem* events = gameObject()->engine().FindModule<EventSystem>()) events->MarkTargetsStale();
}

void CanvasGroup::OnDisable() {
  if (EventSystem* events = gameObject()->engine().FindModule<EventSystem>()) events->MarkTargetsStale();
}

}  // namespace engine

/*
 * Finds which graphic lies under the mouse and each finger and turns the changes from pass to pass
 * into handler calls. OnInput drives it: the kept target list is checked or rebuilt, presses on
 * hidden objects are ended, then ProcessPointer hit-tests one pointer at a time and hands the
 * result to Press, Release, HandleEnterExit and ProcessDrag. Those four share the pointer's
 * PointerEventData, which lives in pointers_ between passes. BuildTargets and Walk fill targets_
 * in drawing order, so hit tests read it backwards. A change in what can be hit must either set
 * targetsStale_ or be noticed by TargetsCurrent.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// A graphic takes the pointer only where it is drawn: inside its rect and its masks.
bool Hits(Graphic& graphic, Vector2 screenPoint) {
  if (!graphic.Raycast(screenPoint)) return false;
  const std::optional<Rect> clip = graphic.ClipRect();
  // An object under no mask has no clip rect, and then its own shape decides alone.
  return !clip || clip->Contains(screenPoint);
}

// What RectTransform::ParentRect gives the object of `node`.
Rect RectOfParent(const Transform& node) {
  const Transform* parent = node.parent();
  const RectTransform* rt = parent != nullptr ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  return rt != nullptr ? rt->rect() : Rect();
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(&engine) {
  // Created first, so its pass latches the frame before this one reads it.
  engine.Module<InputModule>();
}

EventSystem& EventSystem::current() { return Engine::Current().Module<EventSystem>(); }

void EventSystem::RegisterCanvas(Canvas* canvas) {
  if (canvas == nullptr) return;
  for (const Ref<Canvas>& c : canvases_) {
    if (c.get() == canvas) return;
  }
  canvases_.emplace_back(canvas);
  targetsStale_ = true;
}

void EventSystem::UnregisterCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return c.get() == nullptr || c.get() == canvas; });
  targetsStale_ = true;
}

// ---------------------------------------------------------------------------
// Targets

void EventSystem::BuildTargets() {
  targets_.clear();
  visited_.clear();
  groups_.clear();
  roots_.clear();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return c.get() == nullptr; });
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // Lower sortingOrder is walked first and so lies beneath; equal orders fall back to the serial.
  // Orders 5, 0, 5 with serials 1, 2, 3 put the canvases in serial order 2, 1, 3.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial() < b->serial();
  });
  for (Canvas* root : roots) {
    root->Refresh();
    roots_.push_back({Ref<Canvas>(root), root->sortingOrder});
    Walk(root->transform(), CanvasGroup::BlocksRaycasts(root->gameObject()), 0, RectOfParent(*root->transform()));
  }
  // Read after the walks, so a version change made by their own syncs does not make the fresh list
  // look outdated.
  layoutVersion_ = RectTransform::LayoutVersion();
  targetsStale_ = false;
  ++targetBuilds_;
  ++fullTargetBuilds_;
}

// Compares the tree with the snapshot of the last walk and gives up at the first difference,
// leaving the caller to rebuild. It is more than a test: it refreshes the root canvases and, when
// nodes have only moved, syncs them in place.
bool EventSystem::TargetsCurrent() {
  if (targetsStale_) return false;
  // The same roots in the same order, each placed over the screen as it is now. The
  // lists are kept between passes: this runs every frame.
  std::vector<const Canvas*>& roots = rootScratch_;
  roots.clear();
  for (const Ref<Canvas>& ref : canvases_) {
    const Canvas* c = ref.get();
    if (c != nullptr && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  if (roots.size() != roots_.size()) return false;
  for (const Root& r : roots_) {
    Canvas* canvas = r.canvas.get();
    if (canvas == nullptr || !canvas->isActiveAndEnabled() || canvas->sortingOrder != r.sortingOrder) return false;
    if (std::find(roots.begin(), roots.end(), canvas) == roots.end()) return false;
    canvas->Refresh();
  }
  if (layoutVersion_ != RectTransform::LayoutVersion()) return false;
  std::vector<Visited*>& moved = movedScratch_;
  moved.clear();
  for (Visited& v : visited_) {
    const Transform* node = v.node.get();
    if (node == nullptr || node->parent() != v.parent) return false;
    if (node->children().size() != v.children) return false;
    // The bound is tested first because the sibling list is indexed next. If children A, B become
    // B, A the counts still match, but index 0 now holds B and the walk is repeated.
    if (v.parent != nullptr && (v.index >= v.parent->children().size() || v.parent->children()[v.index] != node)) {
      return false;
    }
    // Exact on purpose: any move in the plane must re-sync the node's rect.
    const Vector3 local = node->localPosition();
    if (local.x != v.localX || local.y != v.localY) moved.push_back(&v);
  }
  for (const Group& g : groups_) {
    const CanvasGroup* group = g.group.get();
    if (group == nullptr || group->blocksRaycasts != g.blocksRaycasts ||
        group->ignoreParentGroups != g.ignoreParentGroups) {
      return false;
    }
  }
  if (moved.empty()) return true;
  // Rects depend on their parents' sizes and layouts, never their positions: a moved
  // node (a map marker following its car) is synced alone, within the rect it had.
  for (Visited* v : moved) {
    Transform* node = v->node.get();
    if (v->synced) {
      if (RectTransform* rt = node->gameObject()->GetComponent<RectTransform>()) rt->SyncWithin(v->parentRect);
    }
    // Read again after the sync, which may itself have moved the node; storing the earlier
    // position would make the node look moved on the next pass too.
    const Vector3 local = node->localPosition();
    v->localX = local.x;
    v->localY = local.y;
  }
  ++targetBuilds_;
  return true;
}

// Visits parents first and siblings in order, so a child's graphic lands after its parent's in
// targets_ and is hit before it. Along the way it records in visited_ and groups_ what
// TargetsCurrent later compares.
void EventSystem::Walk(Transform* node, bool blocks, size_t index, const Rect& parentRect) {
  GameObject* object = node->gameObject();
  if (!object->activeInHierarchy()) return;
  Canvas* canvas = object->GetComponent<Canvas>();
  RectTransform* rt = object->GetComponent<RectTransform>();
  const bool synced = rt != nullptr && !(canvas && canvas->isRootCanvas());
  if (synced) rt->SyncWithin(parentRect);
  // Same rule as CanvasGroup::BlocksRaycasts, worked top-down.
  bool ignoreParents = false;
  bool own = true;
  // Components are read in place: a walk visits every node of every canvas. Most nodes
  // have no group and many no graphic; the typed lookups tell so without a scan.
  if (object->GetComponent<CanvasGroup>() != nullptr) {
    for (const auto& component : object->components()) {
      auto* group = dynamic_cast<CanvasGroup*>(component.get());
      if (group == nullptr || !group->alive()) continue;
      groups_.push_back({Ref<CanvasGroup>(group), group->blocksRaycasts, group->ignoreParentGroups});
      if (!group->isActiveAndEnabled()) continue;
      ignoreParents = ignoreParents || group->ignoreParentGroups;
      own = own && group->blocksRaycasts;
    }
  }
  // Under a parent whose value is false, a group with ignoreParentGroups and blocksRaycasts both
  // set gives (true || false) && true, so its branch takes pointers again. Two enabled groups on
  // one object must both block, as own turns false once either says no.
  blocks = (ignoreParents || blocks) && own;
  // Graphics that take no pointers now are kept too: Hit asks each again, so turning
  // raycastTarget back on needs no new walk.
  if (blocks && object->GetComponent<Graphic>() != nullptr) {
    for (const auto& component : object->components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (graphic == nullptr || !graphic->alive() || !graphic->isActiveAndEnabled()) continue;
      targets_.push_back({Ref<Graphic>(graphic)});
    }
  }
  const Vector3 local = node->localPosition();
  visited_.push_back(
      {Ref<Transform>(node), local.x, local.y, node->parent(), index, node->children().size(), parentRect, synced});
  // Nothing in a walk re-parents (a rect's sync only moves it); the size is read each time
  // all the same.
  const Rect rectHere = rt != nullptr ? rt->RectWithin(parentRect) : Rect();
  // Children are visited even when blocks is false, because a group further down may ignore its
  // parents.
  for (size_t i = 0; i < node->children().size(); ++i) Walk(node->children()[i], blocks, i, rectHere);
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) {
  BuildTargets();
  std::vector<GameObject*> hits;
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    Graphic* graphic = it->graphic.get();
    if (graphic == nullptr || !graphic->isActiveAndEnabled() || !graphic->raycastTarget) continue;
    if (Hits(*graphic, screenPoint)) hits.push_back(graphic->gameObject());
  }
  return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) {
  BuildTargets();
  return Hit(screenPoint);
}

// Tests from the last drawn back to the first and stops at the first hit. The state checks are
// repeated because the list may come from an earlier pass, or a handler may have changed things
// since.
GameObject* EventSystem::Hit(Vector2 screenPoint) const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    Graphic* graphic = it->graphic.get();
    if (graphic == nullptr || !graphic->isActiveAndEnabled() || !graphic->raycastTarget) continue;
    if (Hits(*graphic, screenPoint)) return graphic->gameObject();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The pass

void EventSystem::OnInput() {
  InputModule& input = engine_->Module<InputModule>();
  // Comes before the enabled test, so the input is latched even while pointer events are switched
  // off.
  input.Latch();
  if (!enabled) return;
  // The targets do not depend on the pointers: while the tree under the canvases stays
  // as it was, the last walk's list stands and each pointer is only tested against it.
  if (!TargetsCurrent()) BuildTargets();
  for (auto& [id, data] : pointers_) ReleaseHidden(data);

  std::vector<int> seen;
  for (const Touch& touch : input.touches()) {
    seen.push_back(touch.fingerId);
    auto [it, fresh] = pointers_.try_emplace(touch.fingerId);
    PointerEventData& data = it->second;
    // A new entry starts where the pointer already is, so its first delta is zero and not a jump
    // from a default position.
    if (fresh) {
      data.pointerId = touch.fingerId;
      data.position = touch.position;
    }
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    ProcessPointer(data, touch.position, touch.phase == TouchPhase::Began, released, true);
    // The reference data points into the entry erased here, so it must not be used past this line.
    // A finger id used again later starts with fresh state.
    if (released) pointers_.erase(touch.fingerId);
  }
  // A finger the source lost without an end is released where it was last seen.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // The mouse, kept under -1, is not a touch and would otherwise be released here.
    if (it->first >= 0 && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      ProcessPointer(it->second, it->second.position, false, true, true);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  if (seen.empty()) {
    auto [it, fresh] = pointers_.try_emplace(-1);
    PointerEventData& mouse = it->second;
    if (fresh) {
      mouse.pointerId = -1;
      mouse.position = input.mousePosition();
    }
    ProcessPointer(mouse, input.mousePosition(), input.GetKeyDown(KeyCode::Mouse0), input.GetKeyUp(KeyCode::Mouse0),
                   false);
  }
}

// Updates one pointer for this pass. Down is handled before up, so a press and release latched in
// the same frame can still give a click. A release returns early, so the pass that lifts the
// pointer sends no drag, even if it moved.
void EventSystem::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool touch) {
  data.delta = pressed ? Vector2() : position - data.position;
  data.position = position;
  GameObject* over = Hit(position);
  data.pointerCurrentRaycast = over;
  if (pressed) {
    // A finger had no hover before landing, so the object gets its enter ahead of its down; the
    // mouse is hovered by the calls below.
    if (touch) HandleEnterExit(data, over);
    Press(data, over);
  }
  if (released) {
    Release(data, over);
    HandleEnterExit(data, touch ? nullptr : over);  // a lifted finger hovers nothing
    return;
  }
  HandleEnterExit(data, over);
  ProcessDrag(data);
}

void EventSystem::Press(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  data.delta = Vector2();
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = over;
  DeselectIfSelectionChanged(over);

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // Without a down handler the press is credited to the click handler, because Release sends a
  // click only when the pressed object and the click handler match.
  if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  const float now = static_cast<float>(engine_->time().unscaledTime);
  // The gap runs from press to press. With the default 0.3, mouse presses on one object at 1.00,
  // 1.20 and 1.45 seconds count 1, 2, 3; a next one at 2.00 starts again at 1.
  if (pressed != nullptr && pressed == data.lastPress.get() && now - data.clickTime < doubleClickTime) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = over;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (GameObject* drag = data.pointerDrag.get()) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::Release(PointerEventData& data, GameObject* over) {
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // Read again after the up handler ran, as that may have destroyed the object. A drag of the
  // pressed object itself does not prevent the click if the pointer is still over it.
  GameObject* pressed = data.pointerPress.get();
  if (pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.eligibleForClick = false;
  // Kept before pointerPress is cleared, since the next Press compares against it to count
  // repeated clicks.
  data.lastPress = data.pointerPress;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.dragging = false;
  data.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (drag == nullptr || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const float threshold = pixelDragThreshold;
    // With the default threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag,
    // while (6, 7) gives 85 and waits.
    const bool far = (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
    if (!data.useDragThreshold || far) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // Dragging something else than what was pressed ends that press without a click.
  if (data.pointerPress.get() != drag) {
    // A button inside a draggable list gets its up here, before the list gets OnDrag, and can no
    // longer be clicked by this press.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

namespace {

// Returns the nearest ancestor shared by both, which may be one of the two, or null for separate
// trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (Transform* ta = a->transform(); ta != nullptr; ta = ta->parent()) {
    for (Transform* tb = b->transform(); tb != nullptr; tb = tb->parent()) {
      if (ta == tb) return ta->gameObject();
    }
  }
  return nullptr;
}

}  // namespace

// Moves the hover from the old object to newEnter, leaving shared ancestors alone. Going from A to
// its sibling B under P, the root is P: A gets exit, B gets enter, P gets nothing. Moving from a
// child to its parent sends just the child's exit.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  if (newEnter == nullptr || data.pointerEnter.get() == nullptr) {
    // Deepest first: up the chain from the object entered last, then anything left over
    // (objects moved elsewhere in the meantime).
    std::vector<Ref<GameObject>> hovered = data.hovered;
    data.hovered.clear();
    std::vector<GameObject*> order;
    GameObject* entered = data.pointerEnter.get();
    for (Transform* t = entered != nullptr ? entered->transform() : nullptr; t != nullptr; t = t->parent()) {
      GameObject* object = t->gameObject();
      auto it = std::find_if(hovered.begin(), hovered.end(), [object](const Ref<GameObject>& r) { return r.get() == object; });
      if (it == hovered.end()) continue;
      order.push_back(object);
      hovered.erase(it);
    }
    for (const Ref<GameObject>& r : hovered) {
      if (r.get() != nullptr) order.push_back(r.get());
    }
    for (GameObject* object : order) {
      ExecuteEvents::Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    }
    if (newEnter == nullptr) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  GameObject* old = data.pointerEnter.get();
  if (old == newEnter) return;
  GameObject* root = CommonRoot(old, newEnter);
  for (Transform* t = old != nullptr ? old->transform() : nullptr; t != nullptr; t = t->parent()) {
    GameObject* object = t->gameObject();
    if (object == root) break;
    ExecuteEvents::Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    std::erase_if(data.hovered, [object](const Ref<GameObject>& h) { return h.get() == object || h.get() == nullptr; });
  }
  // Set between the exits and the enters, so enter handlers already see the new object here.
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t != nullptr; t = t->parent()) {
    GameObject* object = t->gameObject();
    if (object == root) break;
    ExecuteEvents::Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    data.hovered.emplace_back(object);
  }
}

// Ends a press or drag whose object has become inactive. Execute gets true for includeInactive,
// since it would otherwise pass over the very handlers that need the call.
void EventSystem::ReleaseHidden(PointerEventData& data) {
  GameObject* pressed = data.pointerPress.get();
  if (pressed != nullptr && !pressed->activeInHierarchy()) {
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); }, true);
    data.eligibleForClick = false;
    data.lastPress = pressed;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  GameObject* drag = data.pointerDrag.get();
  if (drag != nullptr && !drag->activeInHierarchy()) {
    if (data.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); }, true);
    }
    data.pointerDrag = nullptr;
    data.dragging = false;
  }
}

// ---------------------------------------------------------------------------
// Queries and selection

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

// The result points into pointers_, so a finger's state is gone once that finger is released.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() ? &it->second : nullptr;
}

// The new object is stored before the two calls, so a deselect handler already sees it as current.
// selecting_ stays set across both, which is how a nested change is recognised and refused.
void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selecting_) {
    Log::Warning("EventSystem: selection changed from inside a select handler; ignored");
    return;
  }
  if (selected_.get() == object) return;
  selecting_ = true;
  GameObject* old = selected_.get();
  selected_ = object;
  ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

// Clears the selection when a press lands outside the selected object, without selecting anything
// new. A press on a child with no select handler of its own keeps the selected parent, since the
// lookup climbs.
void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

}  // namespace engine

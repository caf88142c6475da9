/*
 * Keeps an anchored layout and the Transform's local position in agreement. Setters refuse
 * non-finite values, then SetLayout stores the new one between two syncs. Sync compares the
 * Transform with the position it last wrote to tell an outside move from a layout change. Rects
 * are not stored but derived from the parent's rect on each call, and world positions are current
 * only once SyncUpward has run.
 */
#include "engine/ui/rect_transform.h"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* object) {
  if (object == nullptr) return nullptr;
  if (RectTransform* existing = object->GetComponent<RectTransform>()) return existing;
  return object->AddComponent<RectTransform>();
}

namespace {

std::atomic<uint64_t> layoutVersion{0};

}  // namespace

// Relaxed order is enough for a bare counter; reading it does not order access to the layout
// fields themselves.
uint64_t RectTransform::LayoutVersion() { return layoutVersion.load(std::memory_order_relaxed); }

void RectTransform::SetLayout(Vector2& field, Vector2 value, bool resizes) {
  // Takes in an outside move under the old layout first. Without it, the later Sync would see that
  // move and replace a newly set anchored position with the Transform's.
  Sync();
  if (resizes && (field.x != value.x || field.y != value.y)) layoutVersion.fetch_add(1, std::memory_order_relaxed);
  field = value;
  Sync();
}

bool RectTransform::Finite(Vector2 v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Log::Warning(std::string("RectTransform: non-finite ") + what + " refused");
  return false;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  if (!Finite(anchor, "anchorMin")) return;
  SetLayout(anchorMin_, anchor);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  if (!Finite(anchor, "anchorMax")) return;
  SetLayout(anchorMax_, anchor);
}

void RectTransform::SetPivot(Vector2 pivot) {
  if (!Finite(pivot, "pivot")) return;
  SetLayout(pivot_, pivot);
}

Vector2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  if (!Finite(position, "anchoredPosition")) return;
  SetLayout(anchoredPosition_, position, false);
}

void RectTransform::SetSizeDelta(Vector2 size) {
  if (!Finite(size, "sizeDelta")) return;
  SetLayout(sizeDelta_, size);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  if (!std::isfinite(size)) {
    Log::Warning("RectTransform: non-finite size refused");
    return;
  }
  const Rect parent = ParentRect();
  Vector2 delta = sizeDelta_;
  if (axis == Axis::Horizontal) {
    // Solves the width formula of RectWithin for sizeDelta: in a parent 800 wide, anchors 0.25 and
    // 0.75 span 400, so a size of 500 stores 100.
    delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  } else {
    delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  }
  SetSizeDelta(delta);
}

Rect RectTransform::ParentRect() const {
  const Transform* parent = transform()->parent();
  // Without a parent rect the anchors have nothing to span, so sizeDelta alone gives the size.
  if (parent == nullptr) return {};
  const RectTransform* rt = parent->gameObject()->GetComponent<RectTransform>();
  return rt != nullptr ? rt->rect() : Rect();
}

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceWithin(ParentRect()); }

Vector2 RectTransform::AnchorReferenceWithin(const Rect& p) const {
  const Vector2 a0{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  const Vector2 a1{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  // The pivot picks the point between the anchors: at x = -200 and 200, a pivot of 0.25 gives -200
  // + 400 * 0.25 = -100.
  return a0 + Vector2::Scale(a1 - a0, pivot_);
}

Rect RectTransform::rect() const { return RectWithin(ParentRect()); }

Rect RectTransform::RectWithin(const Rect& p) const {
  const Vector2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                     p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  // Puts the pivot at the origin: a width of 100 with pivot 0.25 runs from -25 to 75.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync() { SyncWithin(ParentRect()); }

void RectTransform::SyncWithin(const Rect& parentRect) {
  Transform* t = transform();
  const Vector3 local = t->localPosition();
  const Vector2 reference = AnchorReferenceWithin(parentRect);
  // Exact compares on purpose: we are checking for our own last write.
  if (!synced_ || local.x != lastLocal_.x || local.y != lastLocal_.y) {
    anchoredPosition_ = Vector2(local.x, local.y) - reference;
  }
  const Vector2 wanted = reference + anchoredPosition_;
  // Writes only on a difference, so syncing a settled layout leaves the Transform untouched.
  if (wanted.x != local.x || wanted.y != local.y) t->SetLocalPosition({wanted.x, wanted.y, local.z});
  lastLocal_ = wanted;
  synced_ = true;
}

void RectTransform::SyncUpward() {
  std::vector<Transform*> chain;
  for (Transform* t = transform(); t != nullptr; t = t->parent()) chain.push_back(t);
  // The chain was gathered from this object up, so it is walked in reverse: a root canvas is
  // refreshed before the objects below it read their parent's rect.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GameObject* object = (*it)->gameObject();
    Canvas* canvas = object->GetComponent<Canvas>();
    if (canvas != nullptr && canvas->isRootCanvas()) {
      canvas->Refresh();
    } else if (RectTransform* rt = object->GetComponent<RectTransform>()) {
      rt->Sync();
    }
  }
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
  SyncUpward();
  const Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.xMin(), r.yMin(), 0.0f}), t->TransformPoint({r.xMin(), r.yMax(), 0.0f}),
          t->TransformPoint({r.xMax(), r.yMax(), 0.0f}), t->TransformPoint({r.xMax(), r.yMin(), 0.0f})};
}

}  // namespace engine

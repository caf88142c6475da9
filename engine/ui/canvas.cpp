/*
 * Works out a canvas's scale and lays a root canvas over the screen. Refresh takes the size from
 * UiScreen and the factor from scaleFactor, which prefers a CanvasScaler on the same object to the
 * stored value, and writes both into the transforms. Awake does the first Refresh, while OnEnable
 * and OnDisable register and unregister the canvas with the EventSystem.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_screen.h"

namespace engine {

namespace {

bool Exactly(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

float Canvas::scaleFactor() const {
  if (const CanvasScaler* scaler = GetComponent<CanvasScaler>()) {
    return scaler->ComputeScaleFactor(gameObject()->engine().Module<UiScreen>().size());
  }
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  if (!std::isfinite(factor) || !(factor > 0.0f)) {
    Log::Warning("Canvas: scale factor " + std::to_string(factor) + " refused");
    return;
  }
  scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const {
  const Transform* parent = transform()->parent();
  return parent == nullptr || parent->gameObject()->GetComponentInParent<Canvas>(true) == nullptr;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
    // The walk goes on to the top: each higher canvas replaces the last one found, so the topmost
    // remains.
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  }
  return root;
}

Vector2 Canvas::size() const { return gameObject()->engine().Module<UiScreen>().size() / scaleFactor(); }

RectTransform* Canvas::rectTransform() { return RectTransform::Of(gameObject()); }

void Canvas::Refresh() {
  if (!isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  const Vector2 screen = gameObject()->engine().Module<UiScreen>().size();
  const float factor = scaleFactor();
  rt->SetAnchorMin({0.0f, 0.0f});
  rt->SetAnchorMax({0.0f, 0.0f});
  rt->SetPivot({0.5f, 0.5f});
  // Divided by the factor because the local scale set below multiplies it back: 1920 pixels at
  // factor 2 are 960 units.
  rt->SetSizeDelta(screen / factor);
  // Only real changes are written, so a still canvas keeps its transforms' change stamps.
  Transform* t = transform();
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  if (!Exactly(t->position(), centre)) t->SetPosition(centre);
  const Quaternion r = t->rotation();
  if (r.x != 0.0f || r.y != 0.0f || r.z != 0.0f || r.w != 1.0f) t->SetRotation(Quaternion::identity());
  if (!Exactly(t->localScale(), {factor, factor, factor})) t->SetLocalScale({factor, factor, factor});
  rt->Sync();
}

void Canvas::Awake() {
  static_cast<void>(rectTransform());
  serial_ = static_cast<uint64_t>(GetInstanceID());
  Refresh();
}

void Canvas::OnEnable() { gameObject()->engine().Module<EventSystem>().RegisterCanvas(this); }

void Canvas::OnDisable() {
  // The module is looked up as a pointer and tested, so disabling a canvas when there is no event
  // system does nothing.
  if (EventSystem* events = gameObject()->engine().FindModule<EventSystem>()) events->UnregisterCanvas(this);
}

}  // namespace engine

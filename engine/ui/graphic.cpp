/*
 * Ties a drawn UI element to the rest of the UI: it answers hit and clip questions for the event
 * system, works out the final colour, and marks the kept target list stale when the graphic is
 * enabled or disabled.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

RectTransform* Graphic::rectTransform() { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() {
  Canvas* nearest = GetComponentInParent<Canvas>(true);
  return nearest != nullptr ? nearest->rootCanvas() : nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) {
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, false);
}

std::optional<Rect> Graphic::ClipRect() { return RectMask2D::ClipRectOf(gameObject()); }

Color Graphic::DrawnColor() const {
  Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  // A NaN or infinite fade counts as 0, so the graphic vanishes instead of passing a bad alpha on.
  // Own alpha 0.8, tint 0.5, fade 0.5 and group 1 multiply to 0.2.
  const float fade = std::isfinite(crossFadeAlpha) ? Mathf::Clamp01(crossFadeAlpha) : 0.0f;
  c.a *= fade * CanvasGroup::Alpha(gameObject());
  return c;
}

void Graphic::Awake() { static_cast<void>(rectTransform()); }

// A graphic coming or going changes what pointers can hit.
void Graphic::OnEnable() {
  if (EventSystem* events = gameObject()->engine().FindModule<EventSystem>()) events->MarkTargetsStale();
}

void Graphic::OnDisable() {
  if (EventSystem* events = gameObject()->engine().FindModule<EventSystem>()) events->MarkTargetsStale();
}

}  // namespace engine

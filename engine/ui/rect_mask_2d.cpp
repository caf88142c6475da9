/*
 * Works out the upright screen rectangle that masks leave visible for an object. screenRect bounds
 * one mask's corners, and ClipRectOf walks up the parents, intersecting the bounds of the active
 * masks it meets.
 */
#include "engine/ui/rect_mask_2d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Rect RectMask2D::screenRect() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (rt == nullptr) return {};
  const std::array<Vector3, 4> corners = rt->GetWorldCorners();
  float xMin = corners[0].x;
  float xMax = corners[0].x;
  float yMin = corners[0].y;
  float yMax = corners[0].y;
  for (const Vector3& c : corners) {
    // Tested per corner because a NaN would slip through unnoticed: std::min(xMin, NaN) returns
    // xMin.
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return {};
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

std::optional<Rect> RectMask2D::ClipRectOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  std::optional<Rect> clip;
  for (Transform* t = object->transform()->parent(); t != nullptr; t = t->parent()) {
    for (RectMask2D* mask : t->gameObject()->GetComponents<RectMask2D>()) {
      if (!mask->isActiveAndEnabled()) continue;
      const Rect r = mask->screenRect();
      if (!clip) {
        clip = r;
        continue;
      }
      // Disjoint masks leave an empty rect at the overlap's corner, never a negative one.
      const float x0 = std::max(clip->xMin(), r.xMin());
      const float y0 = std::max(clip->yMin(), r.yMin());
      // Masks spanning x 0..10 and 20..30 give x0 = 20 and x1 = max(20, 10) = 20, a width of zero.
      const float x1 = std::max(x0, std::min(clip->xMax(), r.xMax()));
      const float y1 = std::max(y0, std::min(clip->yMax(), r.yMax()));
      clip = Rect::MinMaxRect(x0, y0, x1, y1);
    }
  }
  return clip;
}

// Adds a rect transform when there is none, as screenRect has no corners to bound without one.
void RectMask2D::Awake() { static_cast<void>(RectTransform::Of(gameObject())); }

}  // namespace engine

#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/matrix4x4.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Vector3& worldPoint, bool sync) {
  if (rect == nullptr) {
    Log::Warning("RectTransformUtility: no rect transform");
    return false;
  }
  if (sync) rect->SyncUpward();
  const Transform* t = rect->transform();
  // A ray straight into the screen meets the rect's plane.
  const Vector3 normal = t->rotation() * Vector3::forward();
  const Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
  const float facing = normal.z;
  if (!(std::fabs(facing) > 1e-6f)) return false;
  const float distance = Vector3::Dot(t->position() - origin, normal) / facing;
  worldPoint = origin + Vector3::forward() * distance;
  return std::isfinite(worldPoint.x) && std::isfinite(worldPoint.y) && std::isfinite(worldPoint.z);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& localPoint, bool sync) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world, sync)) return false;
  // A rect squashed to nothing by some scale has no inside to map onto.
  const Vector3 scale = rect->transform()->lossyScale();
  if (!(std::fabs(scale.x) > 1e-12f) || !(std::fabs(scale.y) > 1e-12f)) return false;
  const Vector3 local = rect->transform()->InverseTransformPoint(world);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;  // a zero scale somewhere
  localPoint = {local.x, local.y};
  return true;
}

namespace {

// True when the point lies clearly outside the screen box of the rect's corners, so the
// exact test (a matrix inverse per call, for every graphic under the pointer each frame)
// would say no as well. Rects turned far from the screen, and anything not finite, are
// left to the exact test.
bool ClearlyOutside(const RectTransform& rect, const Rect& r, Vector2 screenPoint) {
  const Transform* t = rect.transform();
  const Vector3 normal = t->rotation() * Vector3::forward();
  if (!(std::fabs(normal.z) >= 0.5f)) return false;
  const Matrix4x4& m = t->localToWorldMatrix();
  const Vector3 center = m.MultiplyPoint3x4(Vector3(r.center()));
  const Vector3 right = m.MultiplyVector(Vector3(r.width * 0.5f, 0.0f, 0.0f));
  const Vector3 up = m.MultiplyVector(Vector3(0.0f, r.height * 0.5f, 0.0f));
  const float extentX = std::fabs(right.x) + std::fabs(up.x);
  const float extentY = std::fabs(right.y) + std::fabs(up.y);
  // Far wider than the rounding of either test.
  const float margin = 1e-4f * (std::fabs(center.x) + std::fabs(center.y) + extentX + extentY) + 1e-3f;
  const float dx = std::fabs(screenPoint.x - center.x);
  const float dy = std::fabs(screenPoint.y - center.y);
  return dx > extentX + margin || dy > extentY + margin;  // false for NaN
}

}  // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, bool sync) {
  if (rect == nullptr) {
    Log::Warning("RectTransformUtility: no rect transform");
    return false;
  }
  if (sync) rect->SyncUpward();
  const Rect r = rect->rect();
  if (ClearlyOutside(*rect, r, screenPoint)) return false;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local, false)) return false;
  return r.Contains(local);
}

Vector2 RectTransformUtility::ScreenCenterOf(GameObject* object) {
  RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) {
    Log::Warning("RectTransformUtility: object has no rect transform");
    return {};
  }
  rect->SyncUpward();
  const Vector3 world = rect->transform()->TransformPoint(Vector3(rect->rect().center()));
  return {world.x, world.y};
}

}  // namespace engine

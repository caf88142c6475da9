/*
 * Stores the line's points and derives its world bounds from them. Index checks run against the
 * current count, so SetPositionCount or SetPositions must make room before SetPosition can write.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Error("LineRenderer.positionCount: " + std::to_string(count) + " is negative");
    return;
  }
  positions_.resize(static_cast<size_t>(count), positions_.empty() ? Vector3() : positions_.back());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || static_cast<size_t>(index) >= positions_.size()) {
    Log::Error("LineRenderer.SetPosition index " + std::to_string(index) + " out of bounds");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= positions_.size()) {
    Log::Error("LineRenderer.GetPosition index " + std::to_string(index) + " out of bounds");
    return {};
  }
  return positions_[static_cast<size_t>(index)];
}

Bounds LineRenderer::ComputeBounds() const {
  // Without points there is no first one to start from, so the base class decides.
  if (positions_.empty()) return Renderer::ComputeBounds();
  const Transform* t = transform();
  auto world = [&](const Vector3& p) { return useWorldSpace ? p : t->TransformPoint(p); };
  // Starting at the first point keeps the origin out of the box when the line is far from it.
  Bounds b(world(positions_[0]), Vector3());
  for (const Vector3& p : positions_) b.Encapsulate(world(p));
  // The points have no thickness, so the box grows by the wider end, whatever the sign of the
  // width.
  b.Expand(std::max(std::fabs(startWidth), std::fabs(endWidth)));
  return b;
}

}  // namespace engine

/*
 * Keeps a trail as a list of timed points, oldest first, and bounds it for the renderer. Each
 * Simulate call expires old points, then lays a new one, then decides on self-destruction, in that
 * order.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace engine {

void TrailRenderer::OnRendererAwake() { RenderSystem::Current().Register(*this); }

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= points_.size()) {
    Log::Error("TrailRenderer.GetPosition index " + std::to_string(index) + " out of bounds");
    return {};
  }
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::Simulate(double now) {
  // A negative or non-finite time counts as a life of zero, so points go at the next call.
  const double life = std::isfinite(time) ? std::max(0.0, static_cast<double>(time)) : 0.0;
  points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born >= life; }),
                points_.end());
  if (emitting && isActiveAndEnabled()) {
    const Vector3 here = transform()->position();
    const float minDistance = std::max(0.0f, minVertexDistance);
    // A trail standing still lays nothing, even once its old points are gone.
    if (!laidAny_ || Vector3::Distance(lastLaid_, here) >= minDistance) {
      points_.push_back({here, now});
      lastLaid_ = here;
      laidAny_ = true;
    }
  }
  // Tested after laying, so a point added in this call keeps the object alive.
  if (autodestruct && points_.empty() && gameObject() != nullptr) Destroy(gameObject());
}

Bounds TrailRenderer::ComputeBounds() const {
  if (points_.empty()) return Renderer::ComputeBounds();
  Bounds b(points_[0].position, Vector3());
  for (const Point& p : points_) b.Encapsulate(p.position);
  // The wider end is used for the whole trail; fabs lets a negative width count by its size.
  b.Expand(std::max(std::fabs(startWidth), std::fabs(endWidth)));
  return b;
}

}  // namespace engine

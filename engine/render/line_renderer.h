#pragma once
// Draws a polyline through points, in world space or in the object's space.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows with copies of the last point (or the origin), or drops points from the end;
  /// negative counts are logged and ignored.
  void SetPositionCount(int count);
  /// Out-of-range indexes are logged and ignored.
  void SetPosition(int index, const Vector3& position);
  /// The zero vector (and a log line) when out of range.
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& positions() const { return positions_; }

 protected:
  Bounds ComputeBounds() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine

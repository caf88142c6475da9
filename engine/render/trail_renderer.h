#pragma once
// Draws a fading trail behind a moving object: points are laid as it moves and expire
// after `time` seconds of game time.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  /// Seconds a point lives.
  float time = 5.0f;
  /// A new point is laid once the object has moved this far from the last one.
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;
  bool autodestruct = false;

  int positionCount() const { return static_cast<int>(points_.size()); }
  /// Newest last; the zero vector (and a log line) when out of range.
  Vector3 GetPosition(int index) const;
  void Clear() {
    points_.clear();
    laidAny_ = false;
  }

  /// One frame of game time: lays and expires points (the render system calls it).
  void Simulate(double now);

 protected:
  Bounds ComputeBounds() const override;
  void OnRendererAwake() override;

 private:
  struct Point {
    Vector3 position;
    double born;
  };
  std::vector<Point> points_;
  Vector3 lastLaid_;
  bool laidAny_ = false;
};

}  // namespace engine

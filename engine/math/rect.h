#pragma once
// Axis-aligned 2D rectangle: UI layout, screen regions and texture areas.

#include "engine/math/vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x0, float y0, float width0, float height0)
      : x(x0), y(y0), width(width0), height(height0) {}
  constexpr Rect(Vector2 position, Vector2 size) : Rect(position.x, position.y, size.x, size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  // The min/max edges are the true extremes, so a negative width or height (a rect
  // dragged up or left) still has xMin <= xMax.
  float xMin() const;
  float xMax() const;
  float yMin() const;
  float yMax() const;
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  /// Min edges are inside and max edges outside, so neighbouring rects never both
  /// claim a point on their shared edge.
  bool Contains(Vector2 point) const;
  /// Rects that only touch do not overlap.
  bool Overlaps(const Rect& other) const;
};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace engine

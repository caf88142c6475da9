/*
 * Derives the true edges from a corner and a signed size, then tests points and other rectangles
 * against those edges.
 */
#include "engine/math/rect.h"

#include "engine/math/mathf.h"

namespace engine {

// x = 10 with width = -4 gives edges 6 and 10.
float Rect::xMin() const { return Mathf::Min(x, x + width); }
float Rect::xMax() const { return Mathf::Max(x, x + width); }
float Rect::yMin() const { return Mathf::Min(y, y + height); }
float Rect::yMax() const { return Mathf::Max(y, y + height); }

bool Rect::Contains(Vector2 point) const {
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Overlaps(const Rect& other) const {
  return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
         other.yMin() < yMax();
}

}  // namespace engine

#pragma once
// A rectangle of a texture drawn as a flat image, with its pivot and pixels per unit. Its
// shape is fixed when it is made, so what draws it keeps its bounds.

#include <memory>
#include <string>
#include <utility>

#include "engine/math/math.h"
#include "engine/render/texture2d.h"

namespace engine {

class Sprite {
 public:
  /// A sprite over `rect` (pixels) of the texture; pivot in 0..1 of the rect. A null
  /// texture or a non-positive pixels-per-unit is logged and gives null.
  static std::shared_ptr<Sprite> Create(Texture2DPtr texture, const Rect& rect, const Vector2& pivot,
                                        float pixelsPerUnit = 100.0f);

  /// Create checks the values; this takes them as they are.
  Sprite(Texture2DPtr image, const Rect& area, const Vector2& at, float perUnit)
      : texture(std::move(image)), rect(area), pivot(at), pixelsPerUnit(perUnit) {}

  std::string name;
  Texture2DPtr texture;
  const Rect rect;
  const Vector2 pivot;
  const float pixelsPerUnit;

  /// Local bounds in world units, around the pivot.
  Bounds bounds() const;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine

/*
 * Builds sprites from checked input and derives their local bounds from pixel size, pivot and
 * scale.
 */
#include "engine/render/sprite.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(Texture2DPtr texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
  if (!texture || !(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("Sprite.Create: needs a texture and a positive pixels-per-unit");
    return nullptr;
  }
  std::string name = texture->name;
  auto s = std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
  s->name = std::move(name);
  return s;
}

Bounds Sprite::bounds() const {
  const Vector3 size(rect.width / pixelsPerUnit, rect.height / pixelsPerUnit, 0.0f);
  // The centre is the offset from the pivot to the middle of the rect: 200 pixels at 100 per unit
  // with pivot.x 0 give 0.5 * 2 = 1.
  const Vector3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
  return Bounds(center, size);
}

}  // namespace engine

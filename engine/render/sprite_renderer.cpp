#include "engine/render/sprite_renderer.h"

namespace engine {

Bounds SpriteRenderer::ComputeBounds() const {
  if (!sprite) return Renderer::ComputeBounds();
  return ToWorld(sprite->bounds());
}

}  // namespace engine

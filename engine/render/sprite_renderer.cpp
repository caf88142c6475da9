/*
 * Derives the renderer's bounds from its sprite; without one, world bounds come from the base
 * class and local bounds are a default Bounds.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Bounds SpriteRenderer::ComputeBounds() const {
  if (!sprite) return Renderer::ComputeBounds();
  return ToWorld(sprite->bounds());
}

bool SpriteRenderer::LocalBounds(Bounds& local, const Transform*& space) const {
  local = sprite ? sprite->bounds() : Bounds();
  space = transform();
  return true;
}

bool SpriteRenderer::BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const {
  mesh = nullptr;
  return true;
}

}  // namespace engine

#pragma once
// Draws a sprite in the world, tinted.

#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

 protected:
  Bounds ComputeBounds() const override;
  bool LocalBounds(Bounds& local, const Transform*& space) const override;
};

}  // namespace engine

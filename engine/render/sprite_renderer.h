#pragma once
// Draws a sprite in the world, tinted.

#include "engine/math/color.h"
#include "engine/render/bounds_source.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  BoundsSource<SpritePtr> sprite{this};
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

 protected:
  Bounds ComputeBounds() const override;
  bool LocalBounds(Bounds& local, const Transform*& space) const override;
  /// A sprite's bounds change only with a new sprite (a flip mirrors the image in them).
  bool BoundsFollowTransform(std::shared_ptr<const Mesh>& mesh) const override;
};

}  // namespace engine

/*
 * Takes the focal transform's offset along this object's forward axis, so sideways distance
 * doesn't count and a target behind gives 0.
 */
#include "engine/render/depth_of_field.h"

#include <algorithm>

#include "engine/math/vector3.h"

namespace engine {

float DepthOfField::EffectiveFocusDistance() const {
  if (Transform* focus = focalTransform.get()) {
    const Transform* self = transform();
    return std::max(0.0f, Vector3::Dot(focus->position() - self->position(), self->forward()));
  }
  return std::max(0.0f, focusDistance);
}

}  // namespace engine

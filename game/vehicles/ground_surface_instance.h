#pragma once
// Marks a collider as a given kind of ground (an index into the scene's surface list).

#include <cstdint>

#include "engine/core/component.h"

namespace game {

class GroundSurfaceInstance : public engine::Component {
 public:
  /// Index into GroundSurfaceMaster::surfaceTypes.
  int32_t surfaceType = 0;
  /// Grip a wheel gets here.
  float friction = 1.0f;
};

}  // namespace game

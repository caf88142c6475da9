#pragma once
// The scene's list of ground kinds, indexed by a contact's surface type.

#include <vector>

#include "engine/core/component.h"
#include "game/vehicles/ground_surface.h"

namespace game {

class GroundSurfaceMaster : public engine::Component {
 public:
  std::vector<GroundSurface> surfaceTypes;

  static GroundSurfaceMaster* Instance();
  /// The surface of type `index`, or null when the scene has no such type.
  static const GroundSurface* Surface(int index);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game

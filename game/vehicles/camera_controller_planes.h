#pragma once
// The plane camera rig. Only what the hand-off uses so far: the plane being flown.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AviroControls;

class CameraControllerPlanes : public engine::Component {
 public:
  /// The plane being flown, set when a plane is activated.
  engine::Ref<AviroControls> player;
};

}  // namespace game

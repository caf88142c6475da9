#pragma once
// Turns a plane's elevator, ailerons and rudder with its control rates.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class AviroControls;

class PlaneFlaps : public engine::Component {
 public:
  /// The plane (among the parents, taken on the first frame).
  engine::Ref<AviroControls> planeMovement;
  engine::Ref<engine::Transform> elevator, rudder, aileronR, aileronL;

  void Start() override;
  void Update() override;
};

}  // namespace game

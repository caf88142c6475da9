#pragma once
// Gives a character model that is not a pooled person (a car's driver or passenger) the
// chibi look, or lists it so that the chibi cheat can reshape it later.

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

class ChibiMaker : public engine::Component {
 public:
  /// The head bone of a person's rig (its child 2, then 0, 0, 1, 0), or, with `fromModel`,
  /// of a whole model (its child 1 is the rig); null when the layout has no such bone.
  static engine::Transform* HeadBone(engine::Transform* start, bool fromModel);

  void Start() override;
  void OnDestroy() override;
};

}  // namespace game

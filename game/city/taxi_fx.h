#pragma once
// The taxi's passenger and its cut-ins. Only the members the built systems use so far.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class TaxiFx : public engine::Component {
 public:
  /// The passenger model inside the taxi; none between rides.
  engine::Ref<engine::Animator> passenger;

  /// The passenger gets out, paid or not.
  void PlayGettingOutAnimation(bool success);
};

}  // namespace game

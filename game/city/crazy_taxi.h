#pragma once
// The taxi job's rider manager. Only the members the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

namespace game {

class CrazyTaxi : public engine::Component {
 public:
  /// The taxi's body; set by the taxi on its first frame.
  engine::Ref<engine::Rigidbody> taxiRB;
};

}  // namespace game

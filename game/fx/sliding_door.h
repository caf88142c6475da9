#pragma once
// A shop's automatic door: its two leaves slide open once the player comes within reach,
// and stay open.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

class SlidingDoor : public engine::Component {
 public:
  /// How near the player must come, metres.
  static constexpr float kReach = 6.0f;
  /// Share of the way covered per second.
  static constexpr float kSpeed = 3.0f;

  /// The two leaves.
  engine::Ref<engine::Transform> door1, door2;
  /// Their open local positions.
  engine::Vector3 door1P, door2P;

  void Update() override;
};

}  // namespace game

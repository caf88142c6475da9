#pragma once
// On every client's copy of the room's network car: while another player drives it, that
// player's avatar copy (carried at the car by its owner's stream) rides unseen inside,
// as the driver's own game hides it, and shows again once the driver is out.

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/net_behaviour.h"

namespace game {

class RoomCar final : public engine::NetBehaviour {
 public:
  /// How near (m, across the ground) the driver's avatar copy must be to count as inside:
  /// carried it stands at the car's origin, out it stands by the door, further off.
  static constexpr float kInsideReach = 1.0f;

  void Update() override;
  void OnDestroy() override;

 private:
  /// Shows the model this car hid, if it is still hidden.
  void ShowRider();

  engine::Ref<engine::Transform> hiddenModel_;
};

}  // namespace game

#pragma once
// The city scene's hub: the references the rest of the city shares. Only the members
// the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "game/player/player_controller.h"

namespace game {

class GameManager : public engine::Component {
 public:
  static GameManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  /// Straight-line distance from the character to `pos`; infinite with no character.
  float DistanceFromPlayer(const engine::Vector3& pos) const;

  engine::Ref<PlayerController> player;
  /// A character switch is under way.
  bool IsSwitching = false;
};

}  // namespace game

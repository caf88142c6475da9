#pragma once
// A hit arrow: points from the screen's centre towards where the attacker stood, and
// goes by itself 3 s after it was shown.

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace game {

class UI_EnemyDirection : public engine::Component {
 public:
  /// World position of the attacker.
  engine::Vector3 target;
  /// Seconds the arrow stays.
  float showSeconds = 3.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Scheduled by name: hides the arrow.
  void Disable();
  /// The arrow's turn about the screen axis for a body at `from` facing `forward`.
  static float AngleTo(const engine::Vector3& target, const engine::Vector3& from, const engine::Vector3& forward);

  const engine::MethodTable& Methods() const override;
};

}  // namespace game

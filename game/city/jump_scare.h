#pragma once
// A creature placed at random in its area among the night's spooky things; walking into its
// "Spooky" trigger makes it leap in front of the player.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector4.h"

namespace game {

class JumpScare : public engine::Component {
 public:
  /// The area it is placed in: x min x, y max x, z min z, w max z (world metres).
  engine::Vector4 boundXZ;
  /// The height it is placed at.
  float yPos = 4.0f;
  /// Its animator ("Scare"), taken on the first frame.
  engine::Ref<engine::Animator> anim;
  /// Whom it leaps in front of; unset, the city's player.
  engine::Ref<engine::Transform> victim;
  /// Where it lands in front of the player, in the player's space.
  static constexpr float kAhead = 12.0f;
  static constexpr float kHeight = 1.0f;

  void Start() override;
  /// Back among the spooky things at a random place in its area.
  void Reset();
  /// The leap: the sound, the clip, and the creature in front of the player for good. A
  /// scene without the city's sound manager hears the creature's own source.
  void Scare();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game

#pragma once
// A pooled aircraft bullet or missile: harmless to its own aircraft for a moment after
// leaving, it wobbles in flight and blows up on the first thing it hits, then goes back
// to its pool (switched off).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

class ExplodeOnCollision : public engine::Component {
 public:
  /// Blast of a missile and of a bullet: radius and force multiplier.
  static constexpr float kMissileRadius = 12.0f;
  static constexpr float kMissileForce = 3.0f;
  static constexpr float kBulletRadius = 6.0f;
  static constexpr float kBulletForce = 0.5f;
  /// How long after leaving the collider stays off.
  static constexpr float kArmDelay = 0.15f;

  /// A missile rather than a bullet.
  bool missile = true;
  /// Own collider and body.
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::Rigidbody> rb;
  /// Wobble phase and impulse components.
  float t = 0.0f;
  float x = 0.0f;
  float y = 0.0f;

  void Awake() override;
  /// Arms the collider shortly after leaving.
  void OnEnable() override;
  void OnDisable() override;
  /// The corkscrew wobble.
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Scheduled by name: the collider on.
  void EnableColl();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game

#pragma once
// Surface properties of a collider: how much it grips and how much it bounces.

namespace engine {

struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  /// 0 no bounce .. 1 keeps all of its speed.
  float bounciness = 0.0f;
};

}  // namespace engine

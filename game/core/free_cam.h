#pragma once
// A fly-through camera on its own object: the mouse turns it, W S A D Q E push it along
// its own axes, and it glides to a stop when the keys are let go.

#include "engine/core/component.h"
#include "engine/input/key_code.h"
#include "engine/math/vector3.h"

namespace game {

class FreeCam : public engine::Component {
 public:
  /// Speed added per frame while a key is held.
  float AccelerationMod = 1.0f;
  float XAxisSensitivity = 1.0f;
  float YAxisSensitivity = 1.0f;
  /// Speed taken off per frame on an axis with no key held.
  float DecelerationMod = 1.0f;
  /// Pitch limit either way, degrees.
  float MaxXAngle = 60.0f;
  /// Units per frame at most.
  float MaximumMovementSpeed = 1.0f;

  engine::KeyCode Forwards = engine::KeyCode::W;
  engine::KeyCode Backwards = engine::KeyCode::S;
  engine::KeyCode Left = engine::KeyCode::A;
  engine::KeyCode Right = engine::KeyCode::D;
  engine::KeyCode Up = engine::KeyCode::Q;
  engine::KeyCode Down = engine::KeyCode::E;

  void Start() override;
  void Update() override;

  /// The speed the keys ask for, and the smoothed speed it moves at (units per frame).
  engine::Vector3 moveSpeed() const { return _moveSpeed; }
  engine::Vector3 smoothedSpeed() const { return smoothSpeed; }

 private:
  void Turn(float dt);
  /// The held keys' direction, each axis -1, 0 or 1.
  engine::Vector3 HeldDirection() const;

  engine::Vector3 _moveSpeed;
  engine::Vector3 smoothSpeed;
  float _rotationX = 0.0f;
  float rotationHorizontal = 0.0f;
};

}  // namespace game

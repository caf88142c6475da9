#pragma once
// The golf green: the golfer turns and strikes, the camera follows the ball.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

class GolfManager : public engine::Component {
 public:
  engine::Ref<engine::Transform> golfCam;
  engine::Ref<engine::Transform> golfer;
  engine::Ref<engine::Transform> golfBall;
  /// Degrees per second.
  float golfAimSpeed = 20.0f;
  engine::Ref<engine::Transform> targetHole;
  /// The camera's resting pose.
  engine::Ref<engine::Transform> camTargetPos;
  /// Set by the first stroke and never cleared.
  bool followBall = false;
  engine::Vector3 camOffset;

  /// Bound to the quit button: pending steps cancelled, control handed back.
  void QuitMiniGame();

  void Start() override;
  void LateUpdate() override;
  const engine::MethodTable& Methods() const override;
};

}  // namespace game

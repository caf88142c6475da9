#pragma once
// Football on the pitch: the player steers one footballer, the others chase the ball;
// goals count for Red and Blue. It pays nothing.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"

namespace game {

class FootBallerAI;

class FootBallManager : public engine::Component {
 public:
  /// Ball speed of a kick.
  float kickForce = 10.0f;
  /// The football (tag "Phzx").
  engine::Ref<engine::Rigidbody> ball;
  /// The steered footballer; it registers itself.
  engine::Ref<FootBallerAI> player;
  int32_t redScore = 0, blueScore = 0;
  engine::Ref<engine::Text> scoreTxt;
  /// Goals count; off for the 3 s after one.
  bool IsPlaying = true;
  /// What a goal puts back (footballers, ball).
  std::vector<engine::Ref<engine::Transform>> stuff;
  std::vector<engine::Vector3> positions, rotations;

  /// Bound to the kick button.
  void PlayerKick();
  void ResetGame();
  /// Sets the ball's velocity for a kick by `kicker` toward `goal`.
  void KickTheBall(engine::Transform* kicker, engine::Transform* goal);
  /// Bound to the quit button: pending steps cancelled, control handed back.
  void QuitMiniGame();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  const engine::MethodTable& Methods() const override;
};

}  // namespace game

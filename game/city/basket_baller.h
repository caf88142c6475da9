#pragma once
// The basketball shoot-out: the player swipes, the baller throws, every basket adds 3 s to
// the clock and 15 to the payout made when the clock runs out.

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class BasketBaller : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> ball;
  /// The throw frame: its forward and right axes orient the throw.
  engine::Ref<engine::Transform> dir;
  /// The throwing hand.
  engine::Ref<engine::Transform> Arm;
  float power = 5.0f;
  /// Sideways force per unit of swipe speed.
  float powX = 0.0f;
  /// Push along the baller's forward axis while the ball flies.
  float wind = 0.0f;
  engine::Ref<engine::ParticleSystem> dunkPs, cashPs, gameOverPs;
  bool CanThrow = true;
  bool gameOn = false;
  engine::Ref<engine::Animator> anim;
  engine::Vector2 startPos, endPos, direction;
  engine::Vector3 ball_IniPos;
  float touchTimeStart = 0.0f, touchTimeFinish = 0.0f, timeInterval = 0.0f;
  engine::Ref<engine::RectTransform> myCanvas;
  engine::Ref<engine::Text> countTxt, scoreTxt, rewardTxt;
  engine::Ref<engine::Animator> cheerGuy;
  engine::Ref<engine::TrailRenderer> line;
  engine::Ref<engine::Camera> cam;
  int32_t timer = 50;
  int32_t score = 0;
  int32_t reward = 0;
  int32_t scoreReward = 15;
  /// Swipe direction over swipe time.
  engine::Vector2 currentForce;
  /// Screen height over the upward swipe length.
  float forwardPower = 0.0f;

  /// Bound to the start button: the clock starts.
  void StartGame();
  /// An event of the throw animation.
  void ShootBall();
  void AnimateThrow();
  void EnableThrow();
  void ClearTrail();
  void CountDown();
  void GameOver();
  void StartReward();
  void GiveReward();
  void ExitBasketBall();
  void PopCounter();
  void Dunk();
  void ScaleCanvas();
  void DisableAnimLayer();

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  const engine::MethodTable& Methods() const override;

 private:
  void Press(const engine::Vector2& pointer);
  void Hold(const engine::Vector2& pointer);
  void Release(const engine::Vector2& pointer);
  void ShowScore();
  void PopBack();
};

/// The hoop's scoring volume: a ball (tag "Phzx") entering it is a basket.
class BasketHoop : public engine::Component {
 public:
  engine::Ref<BasketBaller> baller;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

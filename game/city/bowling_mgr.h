#pragma once
// The bowling alley: stop the swinging aim marker, then the power bar, add spin while the
// ball rolls; 5 paid per fallen pin.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class BowlingMGR : public engine::Component {
 public:
  /// The bowler (trigger "Throw"; int "React").
  engine::Ref<engine::Animator> player;
  /// The mini-game's display (int "state": 0 none, 1 aim, 2 power).
  engine::Ref<engine::Animator> uiAnim;
  /// The alley camera (triggers "throw", "Cheer").
  engine::Ref<engine::Animator> cam;
  engine::Ref<engine::Rigidbody> ball;
  std::vector<engine::Ref<engine::Transform>> pins;
  std::vector<engine::Vector3> pinPositions;
  engine::Vector3 playerPosIni, playerRotini;
  /// The ball in the bowler's hand.
  engine::Ref<engine::Transform> fakeBall;
  /// Shown while the alley is inactive.
  engine::Ref<engine::GameObject> showStuff;
  engine::Ref<engine::GameObject> quitBtn;
  /// The spin hint, pulsing while the ball rolls.
  engine::Ref<engine::GameObject> spinTxts;
  std::array<engine::Ref<engine::GameObject>, 2> lights;
  engine::Ref<engine::RectTransform> angleSelector, powSelector;
  float difficulty = 2.0f;
  /// 0 idle, 1 aim, 2 power, 3 rolling.
  int32_t gameState = 0;
  engine::AudioClipPtr bowlThrow, strikeSound;
  engine::Ref<engine::Text> scoreTxt;
  float xPos = 0.0f, yPos = 0.0f;
  float t = 0.0f;
  float angle = 0.0f, power = 0.0f, spin = 0.0f;

  void StartGame();
  void ShowGameUI();
  void ThrowCam();
  void CheckHits();
  void CheckScore();
  void ThrowBall();
  void ResetPins();
  /// The bowler's throw event (through its `BowlingGonk`): the ball leaves the hand.
  void SpawnBall();
  /// Bound to the quit button.
  void QuitMiniGame();

  /// The line shown after a throw of `aim` (the absolute angle counts) and `power`,
  /// with `roll` the draw 1..9.
  static std::string Taunt(float aim, float power, int roll);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  const engine::MethodTable& Methods() const override;

 private:
  int CountPins(float uprightBelow) const;
  void RestoreBowler();
  void Say(const std::string& text);
  void SetUiState(int state);
  void Play(const engine::AudioClipPtr& clip);

  bool stored_ = false;
};

/// The relay on the bowler (its throw event) and on the ball (its first pin contact).
class BowlingGonk : public engine::Component {
 public:
  bool canHit = true;

  /// Forwards the throw event to the alley.
  void SpawnBall();
  void ResetHit();

  void OnCollisionEnter(const engine::Collision& collision) override;
  const engine::MethodTable& Methods() const override;

 private:
  BowlingMGR* Alley() const;
};

}  // namespace game

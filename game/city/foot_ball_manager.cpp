/*
 * Runs a football match: it turns kicks into ball velocity, counts goals and puts the pitch back
 * after each one. A kick reaches KickTheBall from a footballer, and the ball entering this
 * object's trigger scores. IsPlaying closes the scoring until ResetGame has restored the poses
 * that Start recorded.
 */
#include "game/city/foot_ball_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "game/city/foot_baller_ai.h"
#include "game/fx/audio_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

using engine::Vector3;

namespace {

/// Within this angle of the way to its goal a computer footballer shoots at it.
constexpr float kAimedDegrees = 55.0f;

}  // namespace

void FootBallManager::Start() {
  positions.clear();
  rotations.clear();
  for (const auto& item : stuff) {
    const engine::Transform* t = item.get();
    // Empty entries are recorded as zero to keep both lists in step with stuff.
    positions.push_back(t != nullptr ? t->position() : Vector3::zero());
    rotations.push_back(t != nullptr ? t->eulerAngles() : Vector3::zero());
  }
}

void FootBallManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) PlayerKick();
}

void FootBallManager::PlayerKick() {
  // Starts only the kick animation; the ball moves later, when the footballer applies the force.
  if (FootBallerAI* steered = player.get()) steered->KickBall();
}

// Replaces the ball's velocity rather than adding to it, so its earlier motion does not matter.
// The steered footballer shoots where it faces and ignores the goal; the others aim at the goal if
// they roughly face it.
void FootBallManager::KickTheBall(engine::Transform* kicker, engine::Transform* goal) {
  engine::Rigidbody* b = ball.get();
  if (b == nullptr || kicker == nullptr) return;
  const FootBallerAI* steered = player.get();
  if (steered != nullptr && steered->transform() == kicker) {
    // The integer range excludes its upper end, so the lift is 4 to 10 here and 4 to 9 for an
    // aimed computer shot.
    b->SetVelocity(kicker->forward() * kickForce + Vector3::up() * static_cast<float>(engine::Random::Range(4, 11)));
    engine::Log::Info("Player");
    return;
  }
  if (goal != nullptr) {
    const Vector3 toGoal = goal->position() - kicker->position();
    // A kicker standing exactly on the goal has no direction to it and takes the straight shot
    // below.
    if (toGoal.sqrMagnitude() > 0.0f && Vector3::Angle(kicker->forward(), toGoal) <= kAimedDegrees) {
      b->SetVelocity(toGoal.normalized() * kickForce + Vector3::up() * static_cast<float>(engine::Random::Range(4, 10)));
      engine::Log::Info("samnay");
      return;
    }
  }
  // Facing away: straight ahead with a lift, half the time pulled to the world's left.
  b->SetVelocity(kicker->forward() * kickForce + Vector3::up() * 10.0f +
                 Vector3::right() * (6.0f * static_cast<float>(engine::Random::Range(-1, 1))));
  engine::Log::Info("Peechay");
}

void FootBallManager::OnTriggerEnter(engine::Collider& other) {
  // While IsPlaying is off, a ball rolling through the trigger again does not score twice.
  if (!IsPlaying || !other.gameObject()->CompareTag("Phzx")) return;
  const engine::Rigidbody* b = ball.get();
  // Local space makes the side independent of how the pitch is placed or turned: a local z of 3
  // scores for Red, -3 or exactly 0 for Blue.
  const Vector3 local = b != nullptr ? transform()->InverseTransformPoint(b->transform()->position())
                                     : transform()->InverseTransformPoint(other.transform()->position());
  if (local.z > 0.0f) {
    ++redScore;
  } else {
    ++blueScore;
  }
  if (engine::Text* text = scoreTxt.get()) {
    text->SetText("Red " + std::to_string(redScore) + "  :  " + std::to_string(blueScore) + " Blue");
  }
  IsPlaying = false;
  AudioManager::Play(&AudioManager::jingle);
  Invoke("ResetGame", 3.0f);
}

void FootBallManager::ResetGame() {
  for (size_t i = 0; i < stuff.size() && i < positions.size() && i < rotations.size(); ++i) {
    if (engine::Transform* t = stuff[i].get()) t->SetPositionAndRotation(positions[i], engine::Quaternion::Euler(rotations[i]));
  }
  if (engine::Rigidbody* b = ball.get()) {
    // Moving the ball does not stop it; without this it would roll on from its starting place.
    b->SetVelocity(Vector3::zero());
    b->SetAngularVelocity(Vector3::zero());
  }
  IsPlaying = true;
}

void FootBallManager::QuitMiniGame() {
  CancelInvoke();
  // Passing true reaches inactive footballers as well, whose delayed calls are separate from the
  // manager's own.
  for (FootBallerAI* footballer : gameObject()->GetComponentsInChildren<FootBallerAI>(true)) footballer->CancelInvoke();
  if (UIManager* ui = UIManager::Instance()) ui->StartMiniGame(false);
}

const engine::MethodTable& FootBallManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<FootBallManager>(
      "FootBallManager", {{"PlayerKick", &FootBallManager::PlayerKick},
                          {"ResetGame", &FootBallManager::ResetGame},
                          {"QuitMiniGame", &FootBallManager::QuitMiniGame}});
  return table;
}

}  // namespace game

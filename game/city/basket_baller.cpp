/*
 * Runs a timed basketball game in which swipes become throws and each basket scores. Update reads
 * the pointer only while CanThrow is set: Press and Release measure the swipe, AnimateThrow closes
 * input, and ShootBall later turns the stored figures into a force on the ball. BasketHoop reports
 * a basket through Dunk, which extends the same timer that CountDown lowers. At zero, GameOver
 * pays out, and delayed calls then lead through StartReward and GiveReward to ExitBasketBall,
 * which restores the counters.
 */
#include "game/city/basket_baller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kTrailDepth = 0.4f;
constexpr float kLowestLift = -800.0f;
constexpr float kLongSwipe = 0.4f;

void Say(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

void Burst(const engine::Ref<engine::ParticleSystem>& ps) {
  if (engine::ParticleSystem* p = ps.get()) p->Play();
}

/// The winnings, saturated to the bank's 32 bits; nothing for none.
void PayOut(int64_t amount) {
  Bank* bank = Bank::Instance();
  if (bank == nullptr || amount <= 0) return;
  bank->CollectMoney(static_cast<int>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max())));
}

Vector2 Pointer() {
  const Vector3 p = engine::Input::mousePosition();
  return Vector2(p.x, p.y);
}

}  // namespace

void BasketBaller::Start() {
  if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
  // ShootBall returns the ball to this local position under the hand, so it has to be read before
  // a throw moves the ball.
  if (const engine::Rigidbody* body = ball.get()) ball_IniPos = body->transform()->localPosition();
  ScaleCanvas();
}

// Fits the canvas width to the aspect ratio at a fixed height: 1920 by 1080 gives 1.78 * 10 - 3,
// about 14.8. A height of zero returns early because it is the divisor.
void BasketBaller::ScaleCanvas() {
  engine::RectTransform* canvas = myCanvas.get();
  const int height = engine::Screen::height();
  if (canvas == nullptr || height <= 0) return;
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
  canvas->SetSizeDelta(Vector2(aspect * 10.0f - 3.0f, 8.285f));
}

void BasketBaller::StartGame() {
  // A second press would start a second clock running at double speed.
  if (gameOn) return;
  CanThrow = true;
  gameOn = true;
  InvokeRepeating("CountDown", 1.0f, 1.0f);
  DisableAnimLayer();
}

void BasketBaller::DisableAnimLayer() {
  engine::Animator* a = anim.get();
  if (a != nullptr && a->layerCount() > 1) a->SetLayerWeight(1, 0.0f);
}

// On the frame of a press, Press must clear and show the trail before Hold moves it, and a tap
// ending in that same frame needs its start recorded before Release.
void BasketBaller::Update() {
  if (!CanThrow) return;
  if (engine::Input::GetMouseButtonDown(0)) Press(Pointer());
  if (engine::Input::GetMouseButton(0)) Hold(Pointer());
  if (engine::Input::GetMouseButtonUp(0)) Release(Pointer());
}

void BasketBaller::Press(const Vector2& pointer) {
  touchTimeStart = engine::Time::time();
  startPos = pointer;
  if (engine::TrailRenderer* trail = line.get()) {
    trail->Clear();
    trail->gameObject()->SetActive(true);
  }
}

void BasketBaller::Hold(const Vector2& pointer) {
  engine::TrailRenderer* trail = line.get();
  const engine::Camera* camera = cam.get();
  if (trail == nullptr || camera == nullptr) return;
  trail->transform()->SetPosition(camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, kTrailDepth)));
}

// Reduces the swipe to the figures ShootBall needs. On a screen 1920 high, a rise of 960 gives
// forwardPower 2 and a rise of 480 gives 4. currentForce has length 1 / timeInterval whatever the
// distance, so a swipe of 0.25 s gives 4.
void BasketBaller::Release(const Vector2& pointer) {
  touchTimeFinish = engine::Time::time();
  timeInterval = touchTimeFinish - touchTimeStart;
  endPos = pointer;
  direction = startPos - endPos;
  const float rise = endPos.y - startPos.y;
  // A level swipe lifts as little as the clamp allows, as an endless ratio would.
  forwardPower = rise != 0.0f ? static_cast<float>(engine::Screen::height()) / rise
                              : std::numeric_limits<float>::infinity();
  const Vector2 swipe = endPos - startPos;
  // A press and release in one frame has no speed; nothing divides by its zero time.
  currentForce = timeInterval > 0.0f && swipe.sqrMagnitude() > 0.0f ? swipe.normalized() / timeInterval : Vector2();
  AnimateThrow();
  Invoke("ClearTrail", 1.0f);
}

void BasketBaller::AnimateThrow() {
  if (engine::Animator* a = anim.get()) a->SetTrigger("Throw");
  CanThrow = false;
  Invoke("EnableThrow", 2.0f);
}

// The game may end during the two-second wait; without the gameOn test this late call would reopen
// the input that GameOver closed.
void BasketBaller::EnableThrow() {
  if (gameOn) CanThrow = true;
}

void BasketBaller::ClearTrail() {
  if (engine::TrailRenderer* trail = line.get()) {
    trail->Clear();
    trail->gameObject()->SetActive(false);
  }
}

void BasketBaller::ShootBall() {
  engine::Rigidbody* body = ball.get();
  engine::Transform* hand = Arm.get();
  const engine::Transform* frame = dir.get();
  if (body == nullptr || frame == nullptr) return;
  engine::Transform* t = body->transform();
  body->gameObject()->SetActive(true);
  if (hand != nullptr) {
    t->SetParent(hand, false);
    t->SetLocalPosition(ball_IniPos);
  }
  body->SetVelocity(Vector3::zero());
  body->SetAngularVelocity(Vector3::zero());
  body->SetIsKinematic(false);
  // Lift drops by 100 for each unit of forwardPower above 2: with power 5, a value of 4 gives 5 -
  // 200 = -195, and from about 10.05 upward the floor of -800 applies.
  float lift = std::isfinite(forwardPower) ? std::max(power - 100.0f * (forwardPower - 2.0f), kLowestLift) : kLowestLift;
  // std::max returns its first argument when that is NaN, so a non-finite power can pass the line
  // above and is caught here.
  if (!std::isfinite(lift)) lift = kLowestLift;
  // Past the threshold the divisor grows with the swipe time: 0.5 s divides by 1, 1.5 s by 2.
  if (timeInterval > kLongSwipe) lift /= timeInterval + 0.5f;
  const Vector3 force = Vector3::up() * lift + frame->forward() * (power / 1.5f) +
                        frame->right() * (currentForce.x * powX);
  body->AddForce(force);
  // Detaches the ball last, so that the arm's remaining movement no longer carries it.
  t->SetParent(nullptr, true);
}

void BasketBaller::FixedUpdate() {
  engine::Rigidbody* body = ball.get();
  if (body == nullptr || body->isKinematic() || !body->gameObject()->activeInHierarchy()) return;
  body->AddForce(transform()->forward() * wind);
}

void BasketBaller::Dunk() {
  Burst(dunkPs);
  if (engine::Animator* fan = cheerGuy.get()) fan->SetTrigger("Cheer");
  AudioManager::Play(&AudioManager::Dun);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayRandomHappyCheer();
  // A ball dropping in after zero must not add time, or the timer would rise again with the game
  // already over.
  if (timer > 0) {
    timer += 3;
    Say(countTxt, std::to_string(timer) + "s");
    PopCounter();
  }
  ++score;
  ShowScore();
}

void BasketBaller::PopCounter() {
  const engine::Text* clock = countTxt.get();
  engine::Transform* holder = clock != nullptr ? clock->transform()->parent() : nullptr;
  if (holder == nullptr) return;
  // Both this scale and the one in PopBack are absolute, so baskets in quick succession do not
  // enlarge the holder further.
  holder->SetLocalScale(Vector3::one() * 1.25f);
  Invoke("PopBack", 0.2f);
}

void BasketBaller::PopBack() {
  const engine::Text* clock = countTxt.get();
  if (engine::Transform* holder = clock != nullptr ? clock->transform()->parent() : nullptr) {
    holder->SetLocalScale(Vector3::one());
  }
}

void BasketBaller::CountDown() {
  --timer;
  Say(countTxt, std::to_string(timer) + "s");
  AudioManager::Play(&AudioManager::tick);
  if (timer <= 0) GameOver();
}

void BasketBaller::GameOver() {
  CancelInvoke("CountDown");
  CanThrow = false;
  gameOn = false;
  Burst(gameOverPs);
  // Has to come before the reward show, because GiveReward counts score down to zero. The product
  // is formed in 64 bits so that PayOut can clamp it before an int overflows.
  PayOut(static_cast<int64_t>(scoreReward) * score);
  Invoke("StartReward", 2.0f);
}

void BasketBaller::StartReward() {
  if (engine::Animator* a = anim.get()) a->SetTrigger("GameEnd");
  Invoke("GiveReward", 1.0f);
}

// Moves one basket per call from score to the displayed reward. With a score of 3 and scoreReward
// 15 the label reads 15, 30, 45 in steps of 0.2 s, and the third call schedules the exit.
void BasketBaller::GiveReward() {
  // Only a show: the money went to the bank when the clock ran out.
  if (score > 0) {
    --score;
    reward = engine::Mathf::SaturatingAdd(reward, scoreReward);
    Say(rewardTxt, std::to_string(reward));
    Burst(cashPs);
    AudioManager::Play(&AudioManager::cash);
  }
  // A game without a basket ends the same way as one whose count is done.
  if (score > 0) {
    Invoke("GiveReward", 0.2f);
  } else {
    Invoke("ExitBasketBall", 2.0f);
  }
}

void BasketBaller::ExitBasketBall() {
  reward = 0;
  // StartGame does not set the timer, so the next game relies on this reset for its full time.
  timer = 50;
  score = 0;
  Say(scoreTxt, "0");
  if (UIManager* ui = UIManager::Instance()) ui->StartMiniGame(false);
}

void BasketBaller::ShowScore() { Say(scoreTxt, std::to_string(score)); }

const engine::MethodTable& BasketBaller::Methods() const {
  // The names this class passes to Invoke and InvokeRepeating are all listed here; keep both
  // spellings in step when renaming a method.
  static const engine::MethodTable table = engine::MethodTable::Of<BasketBaller>(
      "BasketBaller", {{"StartGame", &BasketBaller::StartGame},
                       {"ShootBall", &BasketBaller::ShootBall},
                       {"EnableThrow", &BasketBaller::EnableThrow},
                       {"ClearTrail", &BasketBaller::ClearTrail},
                       {"CountDown", &BasketBaller::CountDown},
                       {"StartReward", &BasketBaller::StartReward},
                       {"GiveReward", &BasketBaller::GiveReward},
                       {"ExitBasketBall", &BasketBaller::ExitBasketBall},
                       {"PopCounter", &BasketBaller::PopCounter},
                       {"PopBack", &BasketBaller::PopBack},
                       {"DisableAnimLayer", &BasketBaller::DisableAnimLayer}});
  return table;
}

void BasketHoop::OnTriggerEnter(engine::Collider& other) {
  BasketBaller* b = baller.get();
  if (b != nullptr && other.gameObject()->CompareTag("Phzx")) b->Dunk();
}

}  // namespace game

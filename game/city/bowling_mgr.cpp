/*
 * Plays rounds of bowling that go from aim to power to throw and pay for each fallen pin.
 * gameState steers Update: a press in state 1 fixes the angle, and one in state 2 fixes the power
 * and calls ThrowBall. Delayed calls then carry the round through ThrowCam and CheckScore back to
 * StartGame, which resets the pins. Meanwhile BowlingGonk passes on the request to release the
 * real ball and, when a pin is struck, schedules CheckHits. QuitMiniGame breaks the cycle by
 * cancelling the pending calls.
 */
#include "game/city/bowling_mgr.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/screen.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"
#include "game/ui/ui_manager.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// Limits for the y part of a pin's up axis, the cosine of its tilt: 1 standing, 0 lying flat. A
// lean of about 14 degrees passes 0.97 and about 41 degrees passes 0.75, so CheckHits reacts to a
// wobble that CheckScore does not pay for.
constexpr float kHitUpright = 0.97f;
constexpr float kFallenUpright = 0.75f;
constexpr int kPayPerPin = 5;
constexpr int kStrike = 10;

}  // namespace

void BowlingMGR::OnEnable() {
  // Recorded on the first enable only, since a later one may find pins knocked over and the bowler
  // moved.
  if (!stored_) {
    stored_ = true;
    pinPositions.clear();
    // An empty slot still gets an entry, which keeps the indices of pinPositions matched to those
    // of pins for ResetPins.
    for (const auto& pin : pins) pinPositions.push_back(pin ? pin->position() : Vector3::zero());
    if (const engine::Animator* bowler = player.get()) {
      playerPosIni = bowler->transform()->position();
      playerRotini = bowler->transform()->eulerAngles();
    }
    const FxManager* fx = FxManager::Instance();
    const bool night = fx != nullptr && !fx->IsDay;
    for (const auto& light : lights) {
      if (engine::GameObject* l = light.get()) l->SetActive(night);
    }
  }
  if (engine::GameObject* stuff = showStuff.get()) stuff->SetActive(false);
  Say("");
  SetUiState(0);
  gameState = 0;
  StartGame();
}

void BowlingMGR::OnDisable() {
  if (engine::GameObject* stuff = showStuff.get()) stuff->SetActive(true);
}

// Begins each round, called from OnEnable and by the timer set in CheckScore. Presses do not aim
// for the first three seconds, because Update has no case for state 0.
void BowlingMGR::StartGame() {
  ResetPins();
  gameState = 0;
  if (engine::Animator* bowler = player.get()) bowler->SetInteger("React", 0);
  if (engine::Transform* held = fakeBall.get()) held->gameObject()->SetActive(true);
  Say("");
  Invoke("ShowGameUI", 3.0f);
}

void BowlingMGR::ResetPins() {
  for (size_t i = 0; i < pins.size(); ++i) {
    engine::Transform* pin = pins[i].get();
    if (pin == nullptr) continue;
    if (i < pinPositions.size()) pin->SetPosition(pinPositions[i]);
    pin->SetLocalRotation(engine::Quaternion::identity());
    if (auto* body = pin->gameObject()->GetComponent<engine::Rigidbody>()) {
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
    }
  }
  if (engine::Rigidbody* b = ball.get()) {
    b->SetVelocity(Vector3::zero());
    b->SetAngularVelocity(Vector3::zero());
    b->transform()->SetRotation(engine::Quaternion::identity());
    // While the ball is hidden, Update adds no spin and FixedUpdate applies none.
    b->gameObject()->SetActive(false);
  }
  spin = 0.0f;
}

void BowlingMGR::ShowGameUI() {
  gameState = 1;
  SetUiState(1);
  Say("Tap to Aim");
}

void BowlingMGR::Update() {
  t += engine::Time::deltaTime() * difficulty;
  // Read once, and the switch runs a single case, so the press that fixes the angle cannot also
  // fix the power in that frame.
  const bool press = engine::Input::GetMouseButtonDown(0);
  switch (gameState) {
    case 1:
      // The marker swings between -100 and 100, and angle is a tenth of it: stopping at 40 gives
      // 4.
      xPos = 100.0f * std::sin(t);
      if (engine::RectTransform* marker = angleSelector.get()) marker->transform()->SetLocalPosition(Vector3(xPos, 2.5f, 0.0f));
      if (press) {
        angle = xPos / 10.0f;
        gameState = 2;
        SetUiState(2);
        Say("Select Power");
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayBlip();
      }
      break;
    case 2:
      // The bar runs from 0 to 200, and power is a fifth of it: stopping at 150 gives 30.
      yPos = 100.0f * std::sin(t) + 100.0f;
      if (engine::RectTransform* bar = powSelector.get()) bar->SetSizeDelta(Vector2(10.0f, yPos));
      if (press) {
        power = yPos / 5.0f;
        ThrowBall();
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayBlip();
      }
      break;
    case 3:
      if (engine::GameObject* hint = spinTxts.get()) {
        hint->transform()->SetLocalScale(Vector3::one() * (1.0f + 0.02f * std::sin(t)));
      }
      break;
    default:
      break;
  }
  const engine::Rigidbody* b = ball.get();
  // ThrowBall leaves the real ball hidden, so the press that starts the throw adds no spin. Later
  // presses add up: three on the right half and one on the left leave 1.0.
  if (press && b != nullptr && b->gameObject()->activeSelf()) {
    const bool right = engine::Input::mousePosition().x > static_cast<float>(engine::Screen::width()) * 0.5f;
    spin += right ? 0.5f : -0.5f;
  }
}

void BowlingMGR::FixedUpdate() {
  engine::Rigidbody* b = ball.get();
  if (b == nullptr || !b->gameObject()->activeInHierarchy() || spin == 0.0f) return;
  b->AddForce(transform()->right() * spin, engine::ForceMode::Acceleration);
}

void BowlingMGR::ThrowBall() {
  gameState = 3;
  SetUiState(0);
  if (engine::Animator* bowler = player.get()) bowler->SetTrigger("Throw");
  // Scoring follows timers, not the ball: CheckScore comes six seconds after the throw even if the
  // ball is still rolling.
  Invoke("ThrowCam", 3.0f);
  if (engine::GameObject* hint = spinTxts.get()) hint->SetActive(true);
}

// Swaps the held ball for the real one at the same pose. Power 30 and angle 4 give a velocity of
// 10 forward, 1 to the right and 3 down along the alley's own axes, so the throw turns with the
// alley.
void BowlingMGR::SpawnBall() {
  engine::Transform* held = fakeBall.get();
  engine::Rigidbody* b = ball.get();
  if (held != nullptr) held->gameObject()->SetActive(false);
  if (b != nullptr) {
    engine::Transform* bt = b->transform();
    if (held != nullptr) bt->SetPositionAndRotation(held->position(), held->rotation());
    b->gameObject()->SetActive(true);
    const engine::Transform* alley = transform();
    b->SetVelocity(alley->forward() * (power / 3.0f) + alley->right() * (angle / 4.0f) - alley->up() * 3.0f);
  }
  Play(bowlThrow);
  Say(Taunt(angle, power, engine::Random::Range(1, 10)));
}

// Aim is judged before power: beyond 5 to either side, power is ignored. The limits are strict, so
// a power of exactly 20 still counts as weak. An aim of -4 with power 25 gives "Noice" for any
// roll.
std::string BowlingMGR::Taunt(float aim, float power, int roll) {
  const float a = std::fabs(aim);
  const bool often = roll <= 5;
  const char* weak = often ? "You weak bruh!" : "Eat Much Gonk?";
  if (a > 5.0f) return often ? "LOL Can You even see Gonk" : "Lolololol";
  if (a > 1.0f) {
    if (power > 30.0f) return often ? "Goal..!!" : "Easy there gonk!!";
    if (power > 20.0f) return "Noice";
    return weak;
  }
  if (power > 30.0f) return "That's the Power!";
  if (power > 20.0f) return "Nice Aiming!!!";
  return weak;
}

int BowlingMGR::CountPins(float uprightBelow) const {
  int count = 0;
  for (const auto& pin : pins) {
    // Only the lean counts, so a pin pushed aside but still upright is not included.
    if (const engine::Transform* p = pin.get(); p != nullptr && p->up().y < uprightBelow) ++count;
  }
  return count;
}

void BowlingMGR::CheckHits() {
  const int hit = CountPins(kHitUpright);
  engine::Log::Info(std::string("H").append(std::to_string(hit)));
  if (hit > 0) Play(strikeSound);
}

void BowlingMGR::ThrowCam() {
  if (engine::Animator* c = cam.get()) c->SetTrigger("throw");
  Invoke("CheckScore", 3.0f);
}

void BowlingMGR::CheckScore() {
  const int fallen = CountPins(kFallenUpright);
  UIManager* ui = UIManager::Instance();
  if (fallen == kStrike && ui != nullptr) ui->ShowOtherMessage("STRIKE!!!");
  if (engine::Animator* c = cam.get()) c->SetTrigger("Cheer");
  // Returns the bowler to the stored pose before the reaction is set, whatever the throw did to
  // his position.
  RestoreBowler();
  if (engine::Animator* bowler = player.get()) bowler->SetInteger("React", fallen > 7 ? 1 : 2);
  if (fallen > 7) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayRandomHappyCheer();
  }
  if (engine::GameObject* hint = spinTxts.get()) hint->SetActive(false);
  Invoke("StartGame", 3.0f);
  Say("Pins: " + std::to_string(fallen) + "\nReward : " + std::to_string(kPayPerPin * fallen) + " $");
  // The round's only payment: 8 fallen pins pay 40, and none leaves the bank alone.
  if (fallen > 0) {
    if (Bank* bank = Bank::Instance()) bank->CollectMoney(kPayPerPin * fallen);
  }
}

void BowlingMGR::QuitMiniGame() {
  gameState = 0;
  // Drops the rest of the round, so quitting before CheckScore runs means no payout and no new
  // round from its timer.
  CancelInvoke();
  RestoreBowler();
  if (UIManager* ui = UIManager::Instance()) ui->StartMiniGame(false);
}

void BowlingMGR::RestoreBowler() {
  if (engine::Animator* bowler = player.get()) {
    bowler->transform()->SetPositionAndRotation(playerPosIni, engine::Quaternion::Euler(playerRotini));
  }
}

void BowlingMGR::Say(const std::string& text) {
  if (engine::Text* label = scoreTxt.get()) label->SetText(text);
}

void BowlingMGR::SetUiState(int state) {
  if (engine::Animator* display = uiAnim.get()) display->SetInteger("state", state);
}

void BowlingMGR::Play(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

const engine::MethodTable& BowlingMGR::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<BowlingMGR>(
      "BowlingMGR", {{"StartGame", &BowlingMGR::StartGame},
                     {"ShowGameUI", &BowlingMGR::ShowGameUI},
                     {"ThrowCam", &BowlingMGR::ThrowCam},
                     {"CheckHits", &BowlingMGR::CheckHits},
                     {"CheckScore", &BowlingMGR::CheckScore},
                     {"ThrowBall", &BowlingMGR::ThrowBall},
                     {"ResetPins", &BowlingMGR::ResetPins},
                     {"SpawnBall", &BowlingMGR::SpawnBall},
                     {"QuitMiniGame", &BowlingMGR::QuitMiniGame}});
  return table;
}

BowlingMGR* BowlingGonk::Alley() const { return gameObject()->GetComponentInParent<BowlingMGR>(true); }

void BowlingGonk::SpawnBall() {
  if (BowlingMGR* alley = Alley()) alley->SpawnBall();
}

void BowlingGonk::ResetHit() { canHit = true; }

void BowlingGonk::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject.get();
  if (!canHit || other == nullptr || other->name != "Pin") return;
  BowlingMGR* alley = Alley();
  if (alley == nullptr) return;
  // The ball can touch many pins in one throw; this lets one contact in four seconds ask for a
  // count. It is cleared only after an alley is found, so a failed lookup does not use it up.
  canHit = false;
  // The short delay gives the pins time to tip before their lean is measured.
  alley->Invoke("CheckHits", 0.2f);
  Invoke("ResetHit", 4.0f);
}

const engine::MethodTable& BowlingGonk::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<BowlingGonk>(
      "BowlingGonk", {{"SpawnBall", &BowlingGonk::SpawnBall}, {"ResetHit", &BowlingGonk::ResetHit}});
  return table;
}

}  // namespace game

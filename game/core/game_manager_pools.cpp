// The hub's short-lived things: the ring pools, the throws, the grenades going off,
// dropped cash and the scaring of people near a shot.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/hub_steps.h"
#include "game/core/ring_pool.h"
#include "game/fx/audio_manager.h"
#include "game/save/bank.h"

namespace game {

namespace {

// The aircraft pools are fixed in size.
constexpr int32_t kPlaneBullets = 10;
constexpr int32_t kAircraftRockets = 8;

}  // namespace

engine::GameObject* GameManager::GetBulletDecal() {
  engine::GameObject* decal = TakeFromPool(bulletDecals, nextBulletMark, totalBulletMarks, bulletMark);
  if (decal != nullptr) decal->transform()->SetParent(nullptr);
  return decal;
}

void GameManager::ScarePeople(const engine::Vector3& pos, bool runMusic) {
  const bool startedToFlee = HubSteps::ScarePeople(pos, scareMask);
  if (runMusic && startedToFlee && CanPlayRunMusic) {
    AudioManager::Play(&AudioManager::runMusic);
    CanPlayRunMusic = false;
    Invoke("AllowRunMusic", HubSteps::kRunMusicPause);
  }
}

void GameManager::AllowRunMusic() { CanPlayRunMusic = true; }

namespace {

// Throw powers: up to 10 a grenade, up to 15 a money ball, above that a snowball.
constexpr int32_t kGrenadePower = 10;
constexpr int32_t kMoneyBallPower = 15;
// A grenade with a shorter fuse is the dance grenade.
constexpr float kDanceFuse = 2.0f;
constexpr int32_t kMoneyBallCost = 1;
const engine::Vector3 kThrowLift{0.0f, 3.0f, 0.0f};
constexpr float kThrowSpin = 50.0f;
constexpr float kCashSpeed = 2.0f;
constexpr float kCashSpin = 50.0f;
constexpr float kCashSpread = 1.1f;
constexpr float kCashLifetime = 40.0f;

/// Sends a thrown object off as the hand let it go.
void Launch(engine::GameObject& thrown, const engine::Transform& hand, const engine::Vector3& force) {
  thrown.transform()->SetLocalScale(hand.lossyScale());
  // A pooled ball picked up and left lying far away lost its body to the prop clean-up.
  auto* body = thrown.GetComponent<engine::Rigidbody>();
  if (body == nullptr) body = thrown.AddComponent<engine::Rigidbody>();
  body->SetVelocity(force + kThrowLift);
  body->AddTorque(force * kThrowSpin);
}

}  // namespace

engine::GameObject* GameManager::GetMoney() {
  engine::GameObject* ball = TakeFromPool(moneyBalls, nextMoneyBall, totalMoneyBalls, moneyBall);
  if (ball != nullptr) ball->SetActive(true);
  return ball;
}

engine::GameObject* GameManager::GetSnowBall() {
  engine::GameObject* ball = TakeFromPool(snowBalls, nextSnowBall, totalSnowBalls, snowBall);
  if (ball != nullptr) ball->SetActive(true);
  return ball;
}

engine::GameObject* GameManager::GetPlaneBullet() {
  engine::GameObject* bullet = TakeFromPool(planeBullets, nextPlaneBullet, kPlaneBullets, planeBullet);
  if (bullet != nullptr) bullet->SetActive(false);
  return bullet;
}

engine::GameObject* GameManager::GetPlaneRocket() {
  engine::GameObject* rocket = TakeFromPool(planeRockets, nextPlaneRocket, kAircraftRockets, planeRocket);
  if (rocket != nullptr) rocket->SetActive(false);
  return rocket;
}

engine::GameObject* GameManager::GetHeliRocket() {
  engine::GameObject* rocket = TakeFromPool(HeliRockets, nextHeliRocket, kAircraftRockets, heliRocket);
  if (rocket != nullptr) rocket->SetActive(false);
  return rocket;
}

void GameManager::SpawnGrenade(engine::Transform* fakeNade, const engine::Vector3& force, float explodeDelay,
                               int32_t tPow) {
  if (fakeNade == nullptr) return;
  const engine::Vector3 at = fakeNade->position();
  const engine::Quaternion turn = fakeNade->rotation();
  if (tPow <= kGrenadePower) {
    const std::string& kind = explodeDelay < kDanceFuse ? boogieBomb : grenade;
    engine::GameObject* nade = engine::Instantiate(kind, at, turn);
    if (nade == nullptr) {
      engine::Log::Warning("GameManager: no grenade template \"" + kind + "\" to throw");
      return;
    }
    Launch(*nade, *fakeNade, force);
    activeGrenades.emplace_back(nade->transform());
    // A fuse of nothing (or nonsense) goes off on the next frame rather than never.
    const float fuse = std::isfinite(explodeDelay) && explodeDelay > 0.0f ? explodeDelay : 0.0f;
    Invoke("ExplodeOldestGrenade", fuse);
    return;
  }
  engine::GameObject* ball = nullptr;
  if (tPow <= kMoneyBallPower) {
    Bank* bank = Bank::Instance();
    // Nothing leaves an empty wallet.
    if (bank == nullptr || bank->MyMoney < kMoneyBallCost) return;
    ball = GetMoney();
    if (ball == nullptr) return;
    bank->DeductMoney(kMoneyBallCost);
  } else {
    ball = GetSnowBall();
    if (ball == nullptr) return;
  }
  ball->transform()->SetPositionAndRotation(at, turn);
  Launch(*ball, *fakeNade, force);
}

void GameManager::ExplodeOldestGrenade() {
  // Grenades taken meanwhile (an unloaded chunk) are passed over.
  engine::PruneDead(activeGrenades);
  if (activeGrenades.empty()) return;
  engine::Transform* oldest = activeGrenades.front().get();
  activeGrenades.erase(activeGrenades.begin());
  const bool dance = oldest->gameObject()->name.starts_with('B');
  MakeExplosion(oldest->position(), static_cast<float>(grenadeRadius), 1.0f, dance);
  engine::Destroy(oldest->gameObject());
}

void GameManager::SpawnCash(const engine::Vector3& pos) {
  engine::GameObject* note = engine::Instantiate(cash, pos, engine::Quaternion::identity());
  if (note == nullptr) return;
  const engine::Vector3 spin(engine::Random::Range(-kCashSpread, kCashSpread),
                             static_cast<float>(engine::Random::Range(2, 4)),
                             engine::Random::Range(-kCashSpread, kCashSpread));
  if (auto* body = note->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(spin * kCashSpeed);
    body->AddTorque(spin * kCashSpin);
  }
  engine::Destroy(note, kCashLifetime);
}

}  // namespace game

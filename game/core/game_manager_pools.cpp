// The hub's short-lived things: the ring pools, the throws and explosions, and the
// scaring of people near a shot.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"

namespace game {

namespace {

/// The next member of a ring pool: created until the pool is full, then reused oldest
/// first; a member destroyed meanwhile is made anew in its place. Null when the pool
/// cannot hold anything or its template is missing.
engine::GameObject* TakeFromPool(std::vector<engine::Ref<engine::GameObject>>& pool, int32_t& cursor,
                                 int32_t capacity, const std::string& templateName) {
  if (capacity <= 0) return nullptr;
  const auto size = static_cast<int32_t>(pool.size());
  if (size < capacity) {
    engine::GameObject* created = engine::Instantiate(templateName);
    if (created != nullptr) pool.emplace_back(created);
    return created;
  }
  if (cursor < 0 || cursor >= capacity || cursor >= size) cursor = 0;
  engine::Ref<engine::GameObject>& slot = pool[static_cast<size_t>(cursor)];
  if (!slot) slot = engine::Instantiate(templateName);
  ++cursor;
  return slot.get();
}

constexpr float kScareRadius = 10.0f;
constexpr float kRunMusicPause = 5.0f;

}  // namespace

engine::GameObject* GameManager::GetBulletDecal() {
  engine::GameObject* decal = TakeFromPool(bulletDecals, nextBulletMark, totalBulletMarks, bulletMark);
  if (decal != nullptr) decal->transform()->SetParent(nullptr);
  return decal;
}

void GameManager::ScarePeople(const engine::Vector3& pos, bool runMusic) {
  bool startedToFlee = false;
  for (engine::Collider* collider : engine::Physics::OverlapSphere(pos, kScareRadius, scareMask)) {
    if (collider == nullptr || collider->gameObject()->tag != "PPL") continue;
    ManAI* person = collider->GetComponent<ManAI>();
    if (person == nullptr || person->IsFrozen) continue;
    // False means the person only now starts to run.
    if (!person->GetScared()) startedToFlee = true;
  }
  if (runMusic && startedToFlee && CanPlayRunMusic) {
    AudioManager::Play(&AudioManager::runMusic);
    CanPlayRunMusic = false;
    Invoke("AllowRunMusic", kRunMusicPause);
  }
}

void GameManager::AllowRunMusic() { CanPlayRunMusic = true; }

void GameManager::SpawnGrenade(engine::Transform*, const engine::Vector3&, float, int32_t tPow) {
  // Thrown grenades, money balls and snowballs come with the pools and explosions.
  engine::Log::Info("GameManager: throwing (power " + std::to_string(tPow) + ") is not in this build yet");
}

void GameManager::MakeExplosion(const engine::Vector3&, float radius, float, bool boogieNade) {
  engine::Log::Info(std::string("GameManager: ") + (boogieNade ? "a dance explosion" : "an explosion") + " of radius " +
                    std::to_string(radius) + " is not in this build yet");
}

void GameManager::SpawnCash(const engine::Vector3&) {
  // Dropped cash comes with the pools and explosions.
  engine::Log::Info("GameManager: dropping cash is not in this build yet");
}

void GameManager::WantedLevelUp(int32_t strikeCount) {
  // The wanted level comes with the police response.
  engine::Log::Info("GameManager: a crime of " + std::to_string(strikeCount) + " strikes; the wanted level is not in this build yet");
}

}  // namespace game

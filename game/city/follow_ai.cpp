#include "game/city/follow_ai.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
constexpr float kPoliceCarKeepDistance = 120.0f;
constexpr float kPoliceCarRecheck = 3.0f;
}  // namespace

void FollowAI::TakeDamagePolice(int32_t damage) {
  engine::Log::Info("FollowAI: the officer of " + gameObject()->name + " takes " + std::to_string(damage) +
                    "; police cars are not in this build yet");
}

void FollowAI::PopoScream() {
  engine::Log::Info("FollowAI: the officer of " + gameObject()->name + " would shout; police drivers are not in this build yet");
}

void FollowAI::CheckPoliceCarDistnce() {
  const GameManager* hub = GameManager::Instance();
  const float d = hub != nullptr ? hub->DistanceFromPlayer(transform()->position()) : engine::Mathf::Infinity;
  if (d > kPoliceCarKeepDistance) {
    engine::Destroy(gameObject());
  } else {
    Invoke("CheckPoliceCarDistnce", kPoliceCarRecheck);
  }
}

const engine::MethodTable& FollowAI::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<FollowAI>(
      "FollowAI", {{"PopoScream", &FollowAI::PopoScream}, {"CheckPoliceCarDistnce", &FollowAI::CheckPoliceCarDistnce}});
  return table;
}

}  // namespace game

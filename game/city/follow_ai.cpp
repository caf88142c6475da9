#include "game/city/follow_ai.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void FollowAI::TakeDamagePolice(int32_t damage) {
  engine::Log::Info("FollowAI: the officer of " + gameObject()->name + " takes " + std::to_string(damage) +
                    "; police cars are not in this build yet");
}

}  // namespace game

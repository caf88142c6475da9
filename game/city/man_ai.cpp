#include "game/city/man_ai.h"

#include "engine/core/log.h"

namespace game {

void ManAI::AlertGang() {
  // Hostile gangs come with the city's people.
  engine::Log::Info("ManAI: alerting a gang is not in this build yet");
}

}  // namespace game

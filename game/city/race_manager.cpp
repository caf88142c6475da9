#include "game/city/race_manager.h"

#include "engine/core/log.h"

namespace game {

void RaceManager::StartCountDown() {
  // The countdown, the checkpoints and the clock come with the race itself.
  engine::Log::Info("RaceManager: the race countdown is not in this build yet");
}

}  // namespace game

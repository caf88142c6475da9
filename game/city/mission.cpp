#include "game/city/mission.h"

#include <string>

#include "engine/core/log.h"

namespace game {

void Mission::StartRace(int raceId) {
  // The race itself comes with the story's activities.
  engine::Log::Info("Mission: race " + std::to_string(raceId) + " is not in this build yet");
}

}  // namespace game

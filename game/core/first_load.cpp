/*
 * Counts chunk starts in the hub; only a start that finds the count at zero clears the loader's
 * flag.
 */
#include "game/core/first_load.h"

#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/core/loader.h"

namespace game {

void FirstLoad::Start() {
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr) {
    engine::Log::Warning("FirstLoad: a world chunk started outside the city");
    return;
  }
  if (hub->firstLoad == 0) {
    if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  }
  hub->firstLoad += 1;
}

}  // namespace game

// What the match display asks of the match manager: the world waypoint, the blur behind
// the pause menu and whether the pause menu may open.

#include "engine/core/game_object.h"
#include "game/core/loader.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"

namespace game {

void MPGameManager::ActivateMarker(bool active) {
  if (engine::Transform* pillar = worldMarker.get()) pillar->gameObject()->SetActive(active);
}

void MPGameManager::BlurCams(bool blur) {
  camsBlurred = blur;
  if (MPPlayerController* me = playerAvatar.get()) me->BlurCam(blur);
}

bool MPGameManager::CanPauseGame() const {
  const Loader* loader = Loader::Instance();
  return !gameEnded && (loader == nullptr || !loader->IsLoading);
}

}  // namespace game

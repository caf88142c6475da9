#include "game/player/look.h"

#include "game/core/progress_manager.h"

namespace game {

void Look::InitializeSensitivity() {
  if (const ProgressManager* settings = ProgressManager::Instance()) sensitivity = settings->sensitivity;
  iniSensitivity = sensitivity;
}

}  // namespace game

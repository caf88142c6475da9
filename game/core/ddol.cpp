#include "game/core/ddol.h"

#include "engine/core/engine.h"

namespace game {

namespace {
constexpr int kMenuIndex = 1;
}  // namespace

void DDOL::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // Switched at the end of the boot frame: the bootstrap scene is still being built.
  engine::SceneManager::LoadScene(kMenuIndex);
}

}  // namespace game

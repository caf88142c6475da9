#include "game/fx/interactable.h"

#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"

namespace game {

void Interactable::Interact(engine::Vector3) {
  if (!zombieSwitch) {
    engine::Log::Info("Interactable: " + gameObject()->name + " is used; switches are not in this build yet");
    return;
  }
  engine::GameObject* handle = thingToSwitch.get();
  if (handle == nullptr) {
    engine::Log::Warning("Interactable: " + gameObject()->name + " has no lever handle");
    return;
  }
  handle->transform()->SetLocalPosition(kLeverThrown);
  if (GameManager* hub = GameManager::Instance()) hub->StartZombieMode(handle->transform());
  AudioManager::Play(&AudioManager::DigiButton);
}

}  // namespace game

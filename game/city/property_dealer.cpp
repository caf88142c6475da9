#include "game/city/property_dealer.h"

#include "engine/core/game_object.h"
#include "game/fx/audio_manager.h"

namespace game {

void PropertyDealer::UnlockProperty() {
  if (engine::GameObject* lock = lockObject.get()) lock->SetActive(false);
  bought = true;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(audio->cash);
  gameObject()->SetActive(false);
}

}  // namespace game

#include "game/city/property_dealer.h"

#include "engine/core/game_object.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

void PropertyDealer::Start() {
  if (!bought) return;
  if (engine::GameObject* lock = lockObject.get()) lock->SetActive(false);
  // Put away, not destroyed: the shop's save still reads this sign as bought.
  gameObject()->SetActive(false);
}

void PropertyDealer::UnlockProperty() {
  if (engine::GameObject* lock = lockObject.get()) lock->SetActive(false);
  bought = true;
  AudioManager::Play(&AudioManager::cash);
  FxManager* fx = FxManager::Instance();
  const engine::Transform* at = particlePos.get();
  if (fx != nullptr && at != nullptr) fx->PlayGloabalPs(fx->carSpawnPs.get(), at->position());
  gameObject()->SetActive(false);
}

}  // namespace game

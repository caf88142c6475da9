/*
 * Reacts to a tagged object entering the trigger by switching on its first child, making the
 * player let go of anything held, and reporting the find to the progress manager.
 */
#include "game/city/secret.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/weapons/grabber.h"

namespace game {

void Secret::OnTriggerEnter(engine::Collider& other) {
  engine::Log::Info("tv");
  if (!other.CompareTag("Tv")) return;
  engine::Log::Info("cassette");
  engine::Transform* cassette = other.transform();
  // GetChild(0) needs a child to exist; without one the find is still reported below.
  if (cassette->childCount() > 0) {
    cassette->GetChild(0)->gameObject()->SetActive(true);
  } else {
    engine::Log::Warning("Secret: cassette " + cassette->gameObject()->name + " has nothing to light up");
  }
  const GameManager* hub = GameManager::Instance();
  if (PlayerController* character = hub != nullptr ? hub->player.get() : nullptr) {
    const Grabber* grabber = character->gb.get();
    if (grabber != nullptr && grabber->IsGrabbing) character->Drop();
  }
  if (ProgressManager* progress = ProgressManager::Instance()) progress->ReportFoundCassette();
}

}  // namespace game

#include "game/fx/interactable.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void Interactable::Interact(engine::Vector3) {
  engine::Log::Info("Interactable: " + gameObject()->name + " is used; switches are not in this build yet");
}

}  // namespace game

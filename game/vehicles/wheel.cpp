#include "game/vehicles/wheel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void Wheel::Deflate() {
  engine::Log::Info("Wheel: " + gameObject()->name + " deflates; tyres are not in this build yet");
}

}  // namespace game

#include "game/vehicles/shatter_part.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void ShatterPart::Shatter() {
  engine::Log::Info("ShatterPart: " + gameObject()->name + " breaks; breakable parts are not in this build yet");
}

}  // namespace game

#include "game/city/jump_scare.h"

#include "engine/core/log.h"

namespace game {

void JumpScare::Scare() {
  // The creature, its sound and its leap come with the night-time scares.
  engine::Log::Info("JumpScare: the scare is not in this build yet");
}

const engine::MethodTable& JumpScare::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<JumpScare>("JumpScare", {{"Scare", &JumpScare::Scare}});
  return table;
}

}  // namespace game

/*
 * Swaps a renderer between two materials on a repeating timer, which Start sets going only if both
 * materials are present.
 */
#include "game/vehicles/propeller_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void PropellerAnimation::Start() {
  rend = GetComponent<engine::Renderer>();
  if (mats.size() < 2) {
    engine::Log::Warning("PropellerAnimation on '" + gameObject()->name + "' needs two materials");
    return;
  }
  InvokeRepeating("Animate", 0.0f, kPeriod);
}

void PropellerAnimation::Animate() {
  engine::Renderer* look = rend.get();
  // Checked on each tick, as the renderer or the list may have changed since Start.
  if (look == nullptr || mats.size() < 2) return;
  look->SetSharedMaterial(mats[yes ? 1 : 0]);
  yes = !yes;
}

const engine::MethodTable& PropellerAnimation::Methods() const {
  // The name must match the one given to InvokeRepeating.
  static const engine::MethodTable table =
      engine::MethodTable::Of<PropellerAnimation>("PropellerAnimation", {{"Animate", &PropellerAnimation::Animate}});
  return table;
}

}  // namespace game

/*
 * Alternates an image between two colours through a repeating call, with currColor carrying the
 * turn from one call to the next.
 */
#include "game/ui/blinker.h"

#include "engine/core/game_object.h"
#include "engine/math/color.h"

namespace game {

void Blinker::Start() {
  img = GetComponent<engine::Image>();
  InvokeRepeating("BlinkColor", kPeriod, kPeriod);
}

void Blinker::BlinkColor() {
  engine::Image* image = img.get();
  // Leaves before the flip, so a missing image does not use up a turn.
  if (image == nullptr) return;
  image->color = currColor == 0 ? engine::Color::red() : engine::Color::blue();
  currColor = currColor == 0 ? 1 : 0;
}

const engine::MethodTable& Blinker::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<Blinker>("Blinker", {{"BlinkColor", &Blinker::BlinkColor}});
  return table;
}

}  // namespace game

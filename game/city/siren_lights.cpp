/*
 * Derives from one running clock which of two lights is on.
 */
#include "game/city/siren_lights.h"

#include <cmath>

#include "engine/core/time.h"

namespace game {

void SirenLights::Update() {
  clock_ += engine::Time::deltaTime();
  // With period 0.25, 0.3 s is blue and 0.6 s wraps to 0.1, red. A period of 0 stays red.
  const bool redTurn = period <= 0.0f || std::fmod(clock_, 2.0f * period) < period;
  if (engine::GameObject* r = red.get()) r->SetActive(redTurn);
  if (engine::GameObject* b = blue.get()) b->SetActive(!redTurn);
}

}  // namespace game

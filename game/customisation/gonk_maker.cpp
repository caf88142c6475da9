/*
 * Gives the component empty start and update hooks.
 */
#include "game/customisation/gonk_maker.h"

namespace game {

void GonkMaker::Start() {}

void GonkMaker::Update() {}

}  // namespace game

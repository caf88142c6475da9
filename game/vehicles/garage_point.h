#pragma once
// Marks where a garage's car stands; it has no behaviour.

#include "engine/core/component.h"

namespace game {

class GaragePoint : public engine::Component {};

}  // namespace game

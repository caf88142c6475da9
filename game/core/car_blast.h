#pragma once
// What a blast does to a car, the same in the city and in a match: a shove away from the
// blast, a tumble, and the damage that sets it burning.

#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace game {

/// The car whose collider sits at `at` under `car`, shoved from a blast at `pos`.
void BlastCar(engine::Transform& car, const engine::Vector3& pos, const engine::Vector3& at, float forceMultiplier);

}  // namespace game

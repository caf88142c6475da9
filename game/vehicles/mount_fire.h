#pragma once
// The helicopter's and the plane's weapon: one pooled shot at a time from two mounts
// fired in turn, the rocket on a mount hidden until it is hung on again.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

/// Sends `shot` (a pooled bullet or rocket; null fires nothing) from `mount` at `speed`
/// with its sound. A rocket hides the mount and has `owner` call "EnableLeftMissile"
/// (side 1) or "EnableRightMissile" after `rateOfFire`.
void FireFromMount(engine::Component& owner, engine::Transform& mount, int side, engine::GameObject* shot,
                   bool bullets, float speed, float rateOfFire);

/// Has `owner` call "ShootRocket" again after `rateOfFire`; a rate that is not a positive
/// number does not repeat (logged with `who`).
void RepeatShot(engine::Component& owner, float rateOfFire, std::string_view who);

}  // namespace game

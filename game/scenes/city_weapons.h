#pragma once
// The character's weapons in the city, built with the character.

#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace game {

class Shooter;

/// Builds the weapons under the look camera `eye` into `shooter.Guns` in gun-id order,
/// the bare hands (gun 0) held; each with its first-person model, effects, sounds and
/// animator, and its icon on the display. Also the launcher's rocket, the shooter's fire
/// button and ray layers, and the hub's bullet-mark template. `skin` paints the hands.
void BuildCityWeapons(Shooter& shooter, engine::Transform& eye, const engine::MaterialPtr& skin);

/// The hub's throwable and projectile templates with its blast numbers and pool sizes.
void RegisterCityProjectiles();

}  // namespace game

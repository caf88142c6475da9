#pragma once
// Builders the scenes share for their stand-in geometry: plain painted materials and
// solid boxes.

#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace game::scene_kit {

/// A lit material of one colour.
engine::MaterialPtr Paint(const char* name, engine::Color color);
/// A drawn cube with a box collider, both following the object's scale.
engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                        engine::Vector3 size, const engine::MaterialPtr& material);

}  // namespace game::scene_kit

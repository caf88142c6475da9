#pragma once
// Builders the scenes share for their stand-in geometry: plain painted materials and
// solid boxes, markers without colliders, plain textures.

#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"

namespace game::scene_kit {

/// A lit material of one colour.
engine::MaterialPtr Paint(const char* name, engine::Color color);
/// A drawn cube with a box collider, both following the object's scale.
engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                        engine::Vector3 size, const engine::MaterialPtr& material);

/// A drawn cube without a collider (markers and guides the player walks through).
engine::GameObject* Shape(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                          engine::Vector3 size, const engine::MaterialPtr& material);
/// A square texture of one colour.
engine::Texture2DPtr PlainTexture(const std::string& name, const engine::Color& color, int size = 2);

}  // namespace game::scene_kit

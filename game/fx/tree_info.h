#pragma once
// A tree material with its day, evening and night textures (plain scene data).

#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace game {

struct TreeInfo {
  engine::MaterialPtr material;
  std::shared_ptr<engine::Texture> dayTexture;
  std::shared_ptr<engine::Texture> EveTexture;
  std::shared_ptr<engine::Texture> nightTexture;
};

}  // namespace game

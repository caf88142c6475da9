/*
 * Maps sprite names to textures; setting null erases the entry, so the map holds no null textures.
 */
#include "engine/render/sprite_textures.h"

namespace engine {

void SpriteTextures::Set(const std::string& name, Texture2DPtr texture) {
  if (texture) {
    textures_[name] = std::move(texture);
  } else {
    textures_.erase(name);
  }
}

Texture2DPtr SpriteTextures::Find(std::string_view name) const {
  const auto it = textures_.find(name);
  return it != textures_.end() ? it->second : nullptr;
}

}  // namespace engine

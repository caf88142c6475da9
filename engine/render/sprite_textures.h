#pragma once
// The textures drawn for UI sprites, by sprite name, of one engine instance. The UI names
// its sprites; the game gives a name its picture here and the window draws it.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/render/texture2d.h"

namespace engine {

class SpriteTextures : public EngineModule {
 public:
  /// The current instance's sprites.
  static SpriteTextures& Get() { return Engine::Current().Module<SpriteTextures>(); }

  /// The texture drawn for sprites named `name`; null forgets the name.
  void Set(const std::string& name, Texture2DPtr texture);
  /// Null for a name without a texture (drawn as a plain rectangle of its colour).
  Texture2DPtr Find(std::string_view name) const;

 private:
  std::map<std::string, Texture2DPtr, std::less<>> textures_;
};

}  // namespace engine

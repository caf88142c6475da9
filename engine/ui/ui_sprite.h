#pragma once
// A reference to a sprite by name and size; the renderer resolves the name to a texture,
// so the UI never depends on the renderer's types.

#include <string>

#include "engine/math/vector2.h"

namespace engine {

/// Plain data; an empty name is no sprite.
struct UiSprite {
  std::string name;
  Vector2 size;  // in pixels, for native-size layout

  bool empty() const { return name.empty(); }
  friend bool operator==(const UiSprite& a, const UiSprite& b) { return a.name == b.name && a.size == b.size; }
};

}  // namespace engine

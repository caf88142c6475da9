/*
 * Keeps values by property name beside a shared shader. Setters store under any name without
 * asking the shader; the colour, float and texture getters return a stored value first and turn to
 * Known, which logs unknown names, only when there is none. Offsets and scales fall back to
 * defaults silently.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {

// The parameter has been moved from by the time the body runs, so the checks use the member. The
// name is taken from the shader only here; SetShader keeps it.
Material::Material(ShaderPtr shader) : shader_(std::move(shader)) {
  if (!shader_) Log::Warning("Material created without a shader");
  if (shader_) name = shader_->name;
}

void Material::SetShader(ShaderPtr shader) {
  if (!shader) {
    Log::Warning("Material '" + name + "': null shader refused");
    return;
  }
  shader_ = std::move(shader);
}

// An offset or scale alone does not make a property known.
bool Material::HasProperty(std::string_view p) const {
  if (shader_ && shader_->HasProperty(p)) return true;
  return colors_.find(p) != colors_.end() || floats_.find(p) != floats_.end() || textures_.find(p) != textures_.end();
}

bool Material::Known(std::string_view property, const char* kind) const {
  if (HasProperty(property)) return true;
  Log::Warning("Material '" + name + "' doesn't have a " + kind + " property '" + std::string(property) + "'");
  return false;
}

void Material::SetColor(std::string_view p, const Color& c) { colors_.insert_or_assign(std::string(p), c); }

Color Material::GetColor(std::string_view p) const {
  if (auto it = colors_.find(p); it != colors_.end()) return it->second;
  if (!Known(p, "color")) return {};
  // Reached when the name is known but has no colour stored here: these two read white.
  return p == "_Color" || p == "_Tint" ? Color::white() : Color();
}

// The pointer leads into the map: a later SetColor on the same name changes the colour it shows,
// and it must not outlive the material.
const Color* Material::FindColor(std::string_view p) const {
  auto it = colors_.find(p);
  return it != colors_.end() ? &it->second : nullptr;
}

void Material::SetFloat(std::string_view p, float v) { floats_.insert_or_assign(std::string(p), v); }

float Material::GetFloat(std::string_view p) const {
  if (auto it = floats_.find(p); it != floats_.end()) return it->second;
  // Called only for its warning; the result is 0 either way.
  Known(p, "float");
  return 0.0f;
}

void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> t) {
  textures_.insert_or_assign(std::string(p), std::move(t));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
  // A texture stored as null is returned here too, without a warning.
  if (auto it = textures_.find(p); it != textures_.end()) return it->second;
  Known(p, "texture");
  return nullptr;
}

void Material::SetTextureOffset(std::string_view p, const Vector2& o) { offsets_.insert_or_assign(std::string(p), o); }

Vector2 Material::GetTextureOffset(std::string_view p) const {
  auto it = offsets_.find(p);
  return it != offsets_.end() ? it->second : Vector2();
}

void Material::SetTextureScale(std::string_view p, const Vector2& s) { scales_.insert_or_assign(std::string(p), s); }

Vector2 Material::GetTextureScale(std::string_view p) const {
  auto it = scales_.find(p);
  return it != scales_.end() ? it->second : Vector2(1.0f, 1.0f);
}

}  // namespace engine

#pragma once
// How a renderer is drawn: a shader found by name and values by property name
// (colours, floats, textures with scale and offset). Shared between renderers unless a
// renderer asks for its own copy.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  explicit Material(ShaderPtr shader);
  /// A copy with the same shader and values.
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  std::string name;

  const ShaderPtr& shader() const { return shader_; }
  /// A null shader is refused with a log line.
  void SetShader(ShaderPtr shader);

  /// Declared by the shader or set on this material.
  bool HasProperty(std::string_view property) const;

  void SetColor(std::string_view property, const Color& color);
  /// Unknown properties log a line and read transparent black.
  Color GetColor(std::string_view property) const;
  /// The colour set on this material for `property`; null when none was set.
  const Color* FindColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  /// (1, 1) until set.
  Vector2 GetTextureScale(std::string_view property) const;

  // The main colour and texture ("_Color", "_MainTex").
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }

 private:
  bool Known(std::string_view property, const char* kind) const;

  ShaderPtr shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, Vector2, std::less<>> offsets_;
  std::map<std::string, Vector2, std::less<>> scales_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine

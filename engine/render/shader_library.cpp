/*
 * Holds one engine instance's shaders in a list that starts with a built-in set and grows through
 * Register. Lookups walk the list and compare whole names, and callers share the stored objects
 * rather than getting copies.
 */
#include "engine/render/shader_library.h"

namespace engine {

ShaderLibrary::ShaderLibrary() {
  const std::vector<std::string> lit{"_Color", "_MainTex"};
  const std::vector<std::string> bumped{"_Color", "_MainTex", "_BumpMap", "_Shininess"};
  const std::vector<std::string> vegetation{"_Color", "_MainTex", "_Texture0", "_Cutoff", "_WindStrength"};
  Register("Standard", {"_Color", "_MainTex", "_BumpMap", "_Metallic", "_Glossiness", "_EmissionColor"});
  Register("Unlit/Color", {"_Color"});
  Register("Unlit/Texture", {"_MainTex"});
  Register("Unlit/Transparent", {"_MainTex"});
  Register("Mobile/Diffuse", lit);
  Register("Mobile/Bumped Specular", bumped);
  Register("Mobile/Unlit (Supports Lightmap)", lit);
  Register("Legacy Shaders/Diffuse", lit);
  Register("Sprites/Default", {"_Color", "_MainTex"});
  Register("UI/Default", {"_Color", "_MainTex"});
  Register("Particles/Standard Unlit", {"_Color", "_MainTex", "_TintColor"});
  Register("Skybox/Procedural", {"_Tint", "_SkyTint", "_Exposure"});
  Register("Skybox/6 Sided", {"_Tint", "_Exposure"});
  Register("MyShaders/Unlit GRASS", vegetation);
  Register("MyShaders/Unlit GRASS_No Wind", vegetation);
}

ShaderPtr ShaderLibrary::Register(std::string name, std::vector<std::string> properties) {
  for (const ShaderPtr& s : shaders_) {
    if (s->name == name) {
      // A known name keeps its object, so pointers handed out earlier see the new list.
      // Registering "UI/Default" again with only "_Color" drops "_MainTex" for all its holders.
      s->properties = std::move(properties);
      return s;
    }
  }
  shaders_.push_back(std::make_shared<Shader>(std::move(name), std::move(properties)));
  return shaders_.back();
}

ShaderPtr ShaderLibrary::Get(std::string_view name) const {
  for (const ShaderPtr& s : shaders_) {
    // The match is exact and case-sensitive: "standard" does not find "Standard".
    if (s->name == name) return s;
  }
  return nullptr;
}

}  // namespace engine

/*
 * Finds shaders by name in the current instance's library, logging a miss and returning null, and
 * checks property names by exact, case-sensitive match.
 */
#include "engine/render/shader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/shader_library.h"

namespace engine {

bool Shader::HasProperty(std::string_view property) const {
  return std::find(properties.begin(), properties.end(), property) != properties.end();
}

ShaderPtr Shader::Find(std::string_view name) {
  ShaderPtr found = Engine::Current().Module<ShaderLibrary>().Get(name);
  if (!found) Log::Warning("Shader '" + std::string(name) + "' not found");
  return found;
}

}  // namespace engine

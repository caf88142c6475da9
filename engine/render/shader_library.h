#pragma once
// The shader names one engine instance knows: the built-in set the game's materials use,
// plus any the scene registers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/shader.h"

namespace engine {

class ShaderLibrary : public EngineModule {
 public:
  ShaderLibrary();

  /// Adds a shader (or replaces the properties of a known one) and returns it.
  ShaderPtr Register(std::string name, std::vector<std::string> properties);
  /// Null when unknown (no log line; Shader::Find logs).
  ShaderPtr Get(std::string_view name) const;

 private:
  std::vector<ShaderPtr> shaders_;
};

}  // namespace engine

#pragma once
// A shader known by name. Drawing is the front-end's; here a shader is the name and the
// properties its materials carry, found through the instance's shader library.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader {
 public:
  Shader(std::string shaderName, std::vector<std::string> shaderProperties)
      : name(std::move(shaderName)), properties(std::move(shaderProperties)) {}

  std::string name;
  /// Property names the shader declares ("_Color", "_MainTex"...).
  std::vector<std::string> properties;

  bool HasProperty(std::string_view property) const;

  /// The shader of that name in the current instance; null, with a log line, if unknown.
  static std::shared_ptr<Shader> Find(std::string_view name);
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace engine

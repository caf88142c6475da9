#pragma once
// A linked vertex + fragment shader program with its uniform locations looked up once.

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; compile or link errors are logged with `name` and give false.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
  unsigned id() const { return program_; }
  void Use() const;
  /// -1 for a uniform the program does not have (the optimiser may drop unused ones).
  int Uniform(const std::string& name);

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine

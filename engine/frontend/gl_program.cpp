/*
 * Compiles a vertex and fragment shader pair, links them into a program and remembers uniform
 * locations by name. Build has to succeed before Use and Uniform are of any use, with the context
 * current. A failed Build leaves an earlier program and its locations in place, as they are
 * replaced only after a successful link.
 */
#include "engine/frontend/gl_program.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/frontend/gl.h"

namespace engine {

namespace {

GLuint Compile(std::string_view name, GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed char, so the text is a valid empty string when the driver has no log.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  Log::Error("GlProgram " + std::string(name) + ": " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader: " + text.data());
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // Compiled even if the vertex shader failed, so one run logs the errors of both.
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char text[1024] = {};
    glGetProgramInfoLog(program, sizeof text, nullptr, text);
    Log::Error("GlProgram " + std::string(name) + ": link: " + text);
    glDeleteProgram(program);
    return false;
  }
  if (program_ != 0) glDeleteProgram(program_);
  program_ = program;
  // Locations belong to one linked program, and the old ones could point at different uniforms in
  // the new one.
  uniforms_.clear();
  return true;
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Uniform(const std::string& name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const int location = program_ != 0 ? glGetUniformLocation(program_, name.c_str()) : -1;
  // A -1 is stored too, so an unknown name asks the driver once; GL ignores values set at location
  // -1.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine

// GLSL programs written once for OpenGL 3.3 core and OpenGL ES 3.0: the sources carry no
// version line; the right one (and the ES precision default) is put in front at compile time.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "platform/backend/gl.h"

namespace ls::gfx {

/// Whether the current context is OpenGL ES (then "#version 300 es" is used).
bool context_is_es();

/// A linked GL program; moves, never copies.
class ShaderProgram {
  public:
    /// No program (id 0).
    ShaderProgram() = default;
    /// Compiles and links; throws std::runtime_error with the driver's log on failure.
    ShaderProgram(const std::string& name, const char* vertex_body, const char* fragment_body);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Makes it the current program.
    void use() const { glUseProgram(id_); }
    /// The GL name (0 when empty).
    GLuint id() const { return id_; }
    /// Location of a uniform (-1 when the driver optimised it away; setting -1 is harmless).
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

/// Sets a uniform of the current program (loc -1 is ignored by GL).
void set_uniform(GLint loc, float v);
void set_uniform(GLint loc, int v);
void set_uniform(GLint loc, const glm::vec2& v);
void set_uniform(GLint loc, const glm::vec3& v);
void set_uniform(GLint loc, const glm::vec4& v);
void set_uniform(GLint loc, const glm::mat3& m);
void set_uniform(GLint loc, const glm::mat4& m);

}  // namespace ls::gfx

/*
 * Compiles GLSL bodies into linked GL programs and writes their uniforms. The constructor builds
 * both stages with the header that suits the current context, links them and keeps just the
 * program; a failing stage or link throws with the driver's log. A move hands the id over and
 * zeroes the source, so one object deletes each program. The set_uniform overloads act on the
 * program in use, so use() comes first.
 */
#include "platform/backend/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls::gfx {

bool context_is_es() {
    return !epoxy_is_desktop_gl();
}

namespace {

/// The info log of a shader or program, read with its pair of GL getters.
template <class GetParam, class GetLog>
std::string info_log(GLuint id, GetParam get_param, GetLog get_log) {
    GLint len = 0;
    get_param(id, GL_INFO_LOG_LENGTH, &len);
    // GL reports length 0 when there is no log; the extra zeroed byte keeps the buffer non-empty
    // and terminated even then.
    std::vector<char> log(size_t(len) + 1, '\0');
    get_log(id, len, nullptr, log.data());
    return log.data();
}

GLuint compile(const std::string& name, GLenum kind, const char* body) {
    // The version line has to precede all other code, so a body must not bring its own. ES
    // fragment shaders have no default float precision and would not compile without the second
    // line.
    std::string source =
        context_is_es() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    source += body;
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = info_log(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        throw std::runtime_error("shader " + name +
                                 (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertex_body,
                             const char* fragment_body) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_body);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment_body);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is just flagged here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = info_log(id_, glGetProgramiv, glGetProgramInfoLog);
        // The destructor does not run when the constructor throws, so the program is freed here.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error("shader " + name + " does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_) {
    o.id_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    // Without this test a self-move would delete the program it keeps.
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void set_uniform(GLint loc, float v) {
    glUniform1f(loc, v);
}
void set_uniform(GLint loc, int v) {
    glUniform1i(loc, v);
}
void set_uniform(GLint loc, const glm::vec2& v) {
    glUniform2fv(loc, 1, glm::value_ptr(v));
}
void set_uniform(GLint loc, const glm::vec3& v) {
    glUniform3fv(loc, 1, glm::value_ptr(v));
}
void set_uniform(GLint loc, const glm::vec4& v) {
    glUniform4fv(loc, 1, glm::value_ptr(v));
}
void set_uniform(GLint loc, const glm::mat3& m) {
    glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void set_uniform(GLint loc, const glm::mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace ls::gfx

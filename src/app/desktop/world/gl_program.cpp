/*
 * Builds a GL program from two shader texts and owns its id. Construction either yields a linked
 * program or throws with the driver's log, releasing the GL objects made so far. An id of 0 means
 * that nothing is owned, which is how moved-from objects stay harmless to destroy.
 */
#include "app/desktop/world/gl_program.h"

#include <stdexcept>
#include <utility>

#include <epoxy/gl.h>

namespace garrison {

namespace {

GLuint compile(const char* what, GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log has to be read before the shader is deleted.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(what) + ": the " +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

} // namespace

std::string glslHeader() {
    return "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

GlProgram::GlProgram(const char* what, const std::string& vertex, const std::string& fragment) {
    // GLSL wants the version line first, so the texts passed in must not carry their own.
    GLuint vs = compile(what, GL_VERTEX_SHADER, glslHeader() + vertex);
    GLuint fs = 0;
    try {
        fs = compile(what, GL_FRAGMENT_SHADER, glslHeader() + fragment);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the vertex shader is released
        // here.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string(what) + ": the shaders do not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (id_)
        glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    // Without this check, moving onto itself would delete the program it keeps.
    if (this != &o) {
        if (id_)
            glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace garrison

#include "app/world/gl_program.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "app/gl.h"
#include "app/shaders/shader_sources.h"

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
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(what) + ": the " +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

void expandInto(std::string_view fileName, std::vector<std::string_view>& open, std::string& out) {
    for (std::string_view o : open)
        if (o == fileName)
            throw std::runtime_error("shader " + std::string(open.back()) + " includes " +
                                     std::string(fileName) + ", which includes it again");
    std::string_view text = shaderSource(fileName);
    if (text.empty())
        throw std::runtime_error("no shader file " + std::string(fileName) + " in src/app/shaders");
    open.push_back(fileName);
    int line = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++line;
        constexpr std::string_view kInclude = "#include \"";
        if (row.substr(0, kInclude.size()) != kInclude) {
            out.append(row);
            out.push_back('\n');
            continue;
        }
        std::string_view rest = row.substr(kInclude.size());
        size_t quote = rest.find('"');
        if (quote == std::string_view::npos || quote == 0)
            throw std::runtime_error(std::string(fileName) + ":" + std::to_string(line) +
                                     ": #include wants a file name in double quotes");
        std::string_view included = rest.substr(0, quote);
        if (shaderSource(included).empty())
            throw std::runtime_error(std::string(fileName) + ":" + std::to_string(line) +
                                     ": includes " + std::string(included) +
                                     ", which is no shader file of src/app/shaders");
        expandInto(included, open, out);
    }
    open.pop_back();
}

} // namespace

std::string glslHeader(GlslTarget target) {
    const char* version = target == GlslTarget::es300 ? "#version 300 es\n" : "#version 330 core\n";
    return std::string(version) + "precision highp float;\nprecision highp int;\n";
}

std::string expandShader(std::string_view fileName) {
    std::vector<std::string_view> open;
    std::string out;
    expandInto(fileName, open, out);
    return out;
}

GlProgram GlProgram::fromFiles(const char* what, std::string_view vertexFile,
                               std::string_view fragmentFile, std::string_view defines) {
    std::string d(defines);
    return GlProgram(what, d + expandShader(vertexFile), d + expandShader(fragmentFile));
}

GlProgram::GlProgram(const char* what, const std::string& vertex, const std::string& fragment) {
    GLuint vs = compile(what, GL_VERTEX_SHADER, glslHeader() + vertex);
    GLuint fs = 0;
    try {
        fs = compile(what, GL_FRAGMENT_SHADER, glslHeader() + fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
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

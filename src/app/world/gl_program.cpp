/*
 * Builds GL programs from shader text and reads the driver's verdict only when a program is first
 * needed. Text named by file is flattened by expandInto, given its defines, then put behind the
 * header in the constructor, which queues both compiles and the link. check() later asks once
 * whether the link worked, drops the two shaders and, on failure, throws with the most specific
 * log it finds. Deleting and moving rely on 0 meaning that no GL object is held.
 */
#include "app/world/gl_program.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "app/gl.h"
#include "app/shaders/shader_sources.h"

namespace garrison {

namespace {

// Queued only: its verdict is read with the program's (GlProgram::check).
GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array means the text runs to its terminator. GL copies it, so source need
    // not outlive the call.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// The shader's own complaint, when it is the one that did not compile; empty otherwise.
std::string compileError(const char* what, GLuint shader, const char* kind) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return {};
    // Longer logs are cut at 2047 characters; the zero fill keeps this a valid string even if
    // nothing is written.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return std::string(what) + ": the " + kind + " shader does not compile: " + log;
}

// Appends the file's text to out, recursing at each include. open is the chain of files being
// expanded now, outermost first, so a name found in it closes a cycle. A file included twice side
// by side is no cycle: its text simply appears twice.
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
        // An include counts only at the very start of a row; an indented one is copied through as
        // ordinary text.
        if (row.substr(0, kInclude.size()) != kInclude) {
            out.append(row);
            // Added even after a last row that had no newline, so the including file's next row
            // starts on a line of its own.
            out.push_back('\n');
            continue;
        }
        std::string_view rest = row.substr(kInclude.size());
        size_t quote = rest.find('"');
        if (quote == std::string_view::npos || quote == 0)
            throw std::runtime_error(std::string(fileName) + ":" + std::to_string(line) +
                                     ": #include wants a file name in double quotes");
        std::string_view included = rest.substr(0, quote);
        // Looked up before recursing because only this level knows the row to name in the error.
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
    // The constructor puts the header before the defines, since GLSL wants #version ahead of them.
    return GlProgram(what, d + expandShader(vertexFile), d + expandShader(fragmentFile));
}

GlProgram::GlProgram(const char* what, const std::string& vertex, const std::string& fragment)
    : what_(what) {
    vertex_ = compile(GL_VERTEX_SHADER, glslHeader() + vertex);
    fragment_ = compile(GL_FRAGMENT_SHADER, glslHeader() + fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vertex_);
    glAttachShader(id_, fragment_);
    glLinkProgram(id_);
    pending_ = true;
}

void GlProgram::check() const {
    if (!pending_)
        return;
    // Cleared before anything can throw, so a failure is reported once; after that id() returns 0
    // without throwing.
    pending_ = false;
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    std::string why;
    // A shader that did not compile also fails the link, so the link status alone decides, and the
    // shaders are asked only to explain it.
    if (!ok) {
        why = compileError(what_, vertex_, "vertex");
        if (why.empty())
            why = compileError(what_, fragment_, "fragment");
        if (why.empty()) {
            char log[2048] = {};
            glGetProgramInfoLog(id_, sizeof log, nullptr, log);
            why = std::string(what_) + ": the shaders do not link: " + log;
        }
    }
    // attached, they are only flagged: they go with the program
    glDeleteShader(std::exchange(vertex_, 0));
    glDeleteShader(std::exchange(fragment_, 0));
    if (ok)
        return;
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error(why);
}

GlProgram::~GlProgram() {
    release_();
}

// Each name becomes 0 as it is deleted, so calling this again does nothing.
void GlProgram::release_() {
    if (vertex_)
        glDeleteShader(std::exchange(vertex_, 0));
    if (fragment_)
        glDeleteShader(std::exchange(fragment_, 0));
    if (id_)
        glDeleteProgram(std::exchange(id_, 0));
    pending_ = false;
}

GlProgram::GlProgram(GlProgram&& o) noexcept
    : id_(std::exchange(o.id_, 0)), what_(o.what_), pending_(std::exchange(o.pending_, false)),
      vertex_(std::exchange(o.vertex_, 0)), fragment_(std::exchange(o.fragment_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        release_();
        id_ = std::exchange(o.id_, 0);
        what_ = o.what_;
        pending_ = std::exchange(o.pending_, false);
        vertex_ = std::exchange(o.vertex_, 0);
        fragment_ = std::exchange(o.fragment_, 0);
    }
    return *this;
}

// Goes through id(), so the first lookup may wait for the driver and may throw.
int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id(), name);
}

} // namespace garrison

#pragma once
// A linked GLSL program and the few helpers every pass uses. Shaders are written in the subset
// that OpenGL 3.3 core and OpenGL ES 3.0 share, so the same text serves a browser build: only the
// first line (the version) differs.
#include <cstdint>
#include <string>

namespace garrison {

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links; throws std::runtime_error naming `what` and the driver's log.
    GlProgram(const char* what, const std::string& vertex, const std::string& fragment);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    uint32_t id() const { return id_; }
    int uniform(const char* name) const; // -1 when the program does not use it

private:
    uint32_t id_ = 0;
};

// "#version 330 core" and the precision lines the ES subset wants.
std::string glslHeader();

} // namespace garrison

#pragma once
// A linked GLSL program and the few helpers every pass uses. Shaders live in src/app/shaders,
// written in the subset that OpenGL 3.3 core and OpenGL ES 3.0 share, so the same text serves a
// browser build: only the preamble (the version line) differs.
#include <cstdint>
#include <string>
#include <string_view>

namespace garrison {

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links. `vertex` and `fragment` are shader text without a #version line;
    // `what` (a literal: it is kept) names the program in errors. The driver's verdict is
    // read at the first check(), id() or uniform(), which throw std::runtime_error naming
    // `what` and the driver's log: programs made one after the other then compile side by side
    // where the driver can (a browser's GPU process does), before anything waits for one.
    GlProgram(const char* what, const std::string& vertex, const std::string& fragment);
    // The same from two files of src/app/shaders ("lit.vert", "lit.frag"), their includes
    // expanded, with `defines` ("#define SKINNED\n") before each.
    static GlProgram fromFiles(const char* what, std::string_view vertexFile,
                               std::string_view fragmentFile, std::string_view defines = {});
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void check() const;
    uint32_t id() const {
        if (pending_)
            check();
        return id_;
    }
    int uniform(const char* name) const; // -1 when the program does not use it

private:
    void release_();

    mutable uint32_t id_ = 0; // 0 once check() found it failed
    const char* what_ = "";
    // linked, its verdict not yet read: the two shaders are kept until it is, for their logs
    mutable bool pending_ = false;
    mutable uint32_t vertex_ = 0, fragment_ = 0;
};

enum class GlslTarget {
    core330, // OpenGL 3.3 core: the desktop window
    es300,   // OpenGL ES 3.0 and WebGL 2
};

// What this build's GL reads: the browser's WebGL 2 speaks the ES dialect.
#if defined(__EMSCRIPTEN__)
inline constexpr GlslTarget kBuildGlsl = GlslTarget::es300;
#else
inline constexpr GlslTarget kBuildGlsl = GlslTarget::core330;
#endif

// The version line for `target` and the precision lines the ES subset wants.
std::string glslHeader(GlslTarget target = kBuildGlsl);

// The text of a file of src/app/shaders with every `#include "NAME.glsl"` line replaced by that
// file's own expanded text. Throws std::runtime_error naming the file and line of an include
// that names no file of the folder, or that includes itself.
std::string expandShader(std::string_view fileName);

} // namespace garrison

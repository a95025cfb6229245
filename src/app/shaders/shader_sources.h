#pragma once
// The GLSL files of this folder, built into the executable. Each file is written in the subset
// that OpenGL 3.3 core and OpenGL ES 3.0 share and has no #version line: the program that
// compiles it puts the target's preamble (glslHeader) first. A line `#include "NAME.glsl"`
// stands for that file of the folder (GlProgram::fromFiles expands it).
#include <string_view>
#include <vector>

namespace garrison {

// The text of `fileName` ("lit.frag"), or an empty view when the folder has no such file.
std::string_view shaderSource(std::string_view fileName);

// Every file name of the folder, in name order.
std::vector<std::string_view> shaderFileNames();

} // namespace garrison

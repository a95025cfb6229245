#pragma once
// OpenGL for every file that calls it: libepoxy's loader under the desktop window's OpenGL 3.3
// core context, emscripten's WebGL 2 (OpenGL ES 3.0) in the browser. The calls stay inside what
// both have, and the shaders get the matching preamble (glslHeader).
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

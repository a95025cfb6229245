#pragma once
// The screens' one GL pass: the Painter's triangles over whatever the frame holds, in a single
// draw call with the font atlas as its only texture, blended by alpha. Everything it calls is
// in OpenGL ES 3.0 (WebGL 2) as much as in OpenGL 3.3 core. Make it with the context current,
// and let it go before the context does.
#include <cstddef>
#include <cstdint>

#include "app/world/gl_program.h"

namespace garrison {

class FontAtlas;
class Painter;

class ScreenPass {
public:
    ScreenPass(); // throws std::runtime_error when the shaders do not build
    ~ScreenPass();
    ScreenPass(const ScreenPass&) = delete;
    ScreenPass& operator=(const ScreenPass&) = delete;

    // Draws the painter's frame into the bound framebuffer, `width` by `height` pixels, uploading
    // the atlas first when it was baked again. Leaves depth testing, culling and blending as it
    // found them.
    void draw(const Painter& painter, const FontAtlas& atlas, int width, int height);
    // The largest texture side this GL takes, for the font atlas.
    int maxTextureSize() const { return maxTextureSize_; }
    // Draw calls made by the last draw (0 or 1), for the developer overlay.
    int drawCalls() const { return drawCalls_; }

private:
    GlProgram program_;
    int sizeUniform_ = -1, atlasUniform_ = -1;
    uint32_t vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, texture_ = 0;
    std::size_t vertexCapacity_ = 0, indexCapacity_ = 0; // bytes the buffers hold
    unsigned uploaded_ = 0;                              // the atlas generation in the texture
    int drawCalls_ = 0;
    int maxTextureSize_ = 2048;
};

} // namespace garrison

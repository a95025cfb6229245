/*
 * Draws an interface frame in one indexed call. The constructor makes the program, the vertex
 * layout, two empty buffers and a one-texel texture. Each draw first replaces that texture when
 * the atlas carries a new generation, then streams the painter's vertices and indices into the
 * buffers and draws them with depth, culling and scissoring off. The flags it switched are put
 * back at the end, so it can follow other rendering in the same frame.
 */
#include "app/screens/screen_pass.h"

#include "app/gl.h"
#include "app/screens/font_atlas.h"
#include "app/screens/painter.h"

namespace garrison {

namespace {

// Grows a buffer to hold `bytes` (by half again, so a growing interface settles quickly) and
// fills its start.
void fill(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes) {
    // Capacity never shrinks: 1000 bytes into an empty buffer reserve 1500, and a later 1400 fit
    // without a new allocation. Growing drops the old contents, which is harmless because the
    // upload below rewrites all that is drawn.
    if (bytes > capacity) {
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace

ScreenPass::ScreenPass()
    : program_(GlProgram::fromFiles("the screens' shader", "screens.vert", "screens.frag")) {
    sizeUniform_ = program_.uniform("uSize");
    atlasUniform_ = program_.uniform("uAtlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array records this binding, so draw gets the index buffer back with it. The
    // GL_ARRAY_BUFFER binding is not recorded, which is why draw binds that one again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(ScreenVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, at)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, colour)));
    glBindVertexArray(0);

    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (most > 0)
        maxTextureSize_ = most;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // until fonts are baked: one covered texel, so solid shapes still draw
    const unsigned char covered = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &covered);
}

ScreenPass::~ScreenPass() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vao_);
}

void ScreenPass::draw(const Painter& painter, const FontAtlas& atlas, int width, int height) {
    drawCalls_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (atlas.baked() && atlas.generation() != uploaded_) {
        // Rows are one byte a texel with no padding; the default alignment of 4 would skew an
        // atlas whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas.pixels().data());
        uploaded_ = atlas.generation();
    }
    if (painter.indices().empty() || width <= 0 || height <= 0)
        return;

    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses a factor of one so coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75,
    // where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    glUseProgram(program_.id());
    glUniform2f(sizeUniform_, painter.width(), painter.height());
    glUniform1i(atlasUniform_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    fill(GL_ARRAY_BUFFER, vertexCapacity_, painter.vertices().data(),
         painter.vertices().size() * sizeof(ScreenVertex));
    // Goes to the index buffer of the bound vertex array, so vao_ has to be bound before this.
    fill(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, painter.indices().data(),
         painter.indices().size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(painter.indices().size()), GL_UNSIGNED_INT,
                   nullptr);
    drawCalls_ = 1;
    glBindVertexArray(0);
    glUseProgram(0);

    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (cull)
        glEnable(GL_CULL_FACE);
    if (!blend)
        glDisable(GL_BLEND);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace garrison

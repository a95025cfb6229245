/*
 * Draws a RenderFrame with OpenGL. render has upload_ sort the draw items into instanced batches
 * for the sun, the view and the hand, sends instances and posed vertices to the GPU, then draws
 * shadow, opaque world, sky, particles, hand and anti-aliasing in that order. The three batch
 * lists index one shared instances_ array, so they are all built before the buffer is filled and
 * anything is drawn. Each step relies on depth, blend and mask state left by the one before, so
 * moving a step means checking its state. Construction, drawing and destruction need the OpenGL
 * context current.
 */
#include "app/world/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/gl.h"

namespace garrison {

namespace {

// Side of the square shadow map. render also derives the size of a shadow texel from it, so the
// snapping follows a change here.
constexpr int kShadowSize = 2048;
constexpr int kPosedPerRow = 1024; // a row of the posed texture: 1,024 vertices of 2 texels
// Caps the count sent as uLightCount and sizes the arrays copied to the light uniforms.
constexpr int kMaxLights = 8;
// Measured to the near side of the bounding sphere: a character of radius 1 casts until its centre
// is 26 m away.
constexpr float kCharacterShadowRange = 25.0f; // metres from the eye

constexpr std::string_view kSkinned = "#define SKINNED\n";

} // namespace

// At least doubles, so a slowly growing crowd does not reallocate the texture every frame. Needing
// 5 rows with 4 gives 8; needing 1,600 with 1,500 stops at the cap of 2,048. render limits the
// vertex count first, so `needed` stays within the cap.
int posedTextureRows(int needed, int current) {
    constexpr int kMostRows = static_cast<int>(kMaxPosedVertices / kPosedPerRow);
    return std::min(std::max(needed, current * 2), kMostRows);
}

// In lit_ and depth_ entry 0 is for static primitives and entry 1 for skinned ones; drawBatches_
// picks by that index, so the order matters.
Renderer::Renderer()
    : lit_{GlProgram::fromFiles("the world's lit shader", "lit.vert", "lit.frag"),
           GlProgram::fromFiles("the characters' lit shader", "lit.vert", "lit.frag", kSkinned)},
      depth_{GlProgram::fromFiles("the shadow shader", "depth.vert", "depth.frag"),
             GlProgram::fromFiles("the characters' shadow shader", "depth.vert", "depth.frag",
                                  kSkinned)},
      sky_(GlProgram::fromFiles("the sky shader", "sky.vert", "sky.frag")),
      sprite_(GlProgram::fromFiles("the particle shader", "particle.vert", "particle.frag")),
      fxaa_(GlProgram::fromFiles("the anti-aliasing shader", "fxaa.vert", "fxaa.frag")) {
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &particleBuffer_);
    // GpuMeshes is handed the instance buffer's name, so the buffer has to be generated before
    // this.
    meshes_ = std::make_unique<GpuMeshes>(instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    // Ordered for a triangle strip: drawParticles_ draws these four corners once per particle.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // An attribute pointer remembers the buffer bound when it is set. Attribute 0 keeps the
    // corners, while 1 and 2 take the particle buffer from here on.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    // Four floats from the start of a Particle are its position and size; the colour follows 16
    // bytes in. Reordering that struct's fields breaks both pointers.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), nullptr);
    // Advances once per particle instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                          reinterpret_cast<const void*>(sizeof(glm::vec4)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    glGenTextures(1, &posedTexture_);
    glBindTexture(GL_TEXTURE_2D, posedTexture_);
    // The texels are vertex data, so blending neighbours would mix unrelated positions and
    // normals. The default minifying filter would also expect mipmaps, which this texture does not
    // have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    posedRows_ = 1;
    // One row: 1,024 vertices of two texels with four floats each.
    std::vector<float> zero(kPosedPerRow * 8, 0.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPosedPerRow * 2, posedRows_, 0, GL_RGBA, GL_FLOAT,
                 zero.data());

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup compares a reference depth with the stored one and returns the outcome, not the
    // depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // depth only: OpenGL 3.3 wants the missing colour said out loud to call this complete
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // the seven were queued together above and compiled meanwhile: each verdict now
    for (const GlProgram* p : {&lit_[0], &lit_[1], &depth_[0], &depth_[1], &sky_, &sprite_, &fxaa_})
        p->check();
    // Texture units are fixed for the renderer's life: 0 for the posed vertices, 1 for the shadow
    // map, 2 for a material's texture. render and drawBatches_ bind to these same units.
    for (const GlProgram& lit : lit_) {
        glUseProgram(lit.id());
        glUniform1i(lit.uniform("uPosed"), 0);
        glUniform1i(lit.uniform("uShadow"), 1);
        glUniform1i(lit.uniform("uTexture"), 2);
    }
    glUseProgram(depth_[1].id());
    glUniform1i(depth_[1].uniform("uPosed"), 0);
    glUseProgram(fxaa_.id());
    glUniform1i(fxaa_.uniform("uScene"), 0);
    glUseProgram(0);

    order_.reserve(4096);
    instances_.reserve(4096);
}

// The meshes go first, while the instance buffer they were given still exists.
Renderer::~Renderer() {
    meshes_.reset();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &posedTexture_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    // The scene target is made by the first render, so it may not exist yet.
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteTextures(1, &sceneColour_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
}

// Does nothing while the size is unchanged. Otherwise it gives the same texture and renderbuffer
// new storage, which discards their contents. Sizes must be at least 1, as render ensures. It
// leaves sceneFbo_ bound, so callers bind what they need afterwards.
void Renderer::resize_(int width, int height) {
    if (width == width_ && height == height_ && sceneFbo_)
        return;
    width_ = width;
    height_ = height;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColour_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made, so the default minifying filter would leave the texture incomplete and
    // unreadable in the last pass.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
}

// Filters the items for one pass, sorts them and appends their instances to the shared instances_
// without clearing it; `batches` receives ranges into that array. order_ and distance_ are
// scratch, overwritten by each call.
void Renderer::upload_(const std::vector<DrawItem>& items, uint8_t pass, const glm::mat4& viewProj,
                       bool cull, std::vector<Batch>& batches, const glm::vec3& eye,
                       float skinnedRange) {
    batches.clear();
    glm::vec4 planes[6];
    frustumPlanes(viewProj, planes);
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        if (!d.primitive || d.primitive->indexCount == 0 || !(d.passes & pass))
            continue;
        // A radius of 0 means no known bounds, so such an item is kept. The count is per pass: an
        // item outside both the sun's box and the view adds two.
        if (cull && d.radius > 0 && sphereOutside(planes, d.centre, d.radius)) {
            ++stats_.culled;
            continue;
        }
        // Subtracts the sphere's radius from the distance, in effect. Items dropped here are not
        // counted as culled.
        if (d.primitive->skinned && glm::length(d.centre - eye) > skinnedRange + d.radius)
            continue;
        order_.push_back(i);
    }
    // One batch per primitive: the draw calls follow the kinds of things, not their number.
    // Inside a batch, and batch after batch, near things go first, so that what they hide is
    // rejected by the depth test before its pixels are shaded.
    distance_.resize(items.size());
    // Indexed by item, not by place in order_, so sorting order_ leaves it valid. Entries of
    // dropped items may be stale but are not read. A centre 5 m away with radius 1 counts as 4; an
    // item without a radius counts as 0 and sorts early.
    for (size_t i : order_)
        distance_[i] =
            items[i].radius > 0 ? glm::length(items[i].centre - eye) - items[i].radius : 0.0f;
    // The pointer order has no meaning of its own; it brings equal primitives together so that
    // each forms one unbroken run.
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        if (items[a].primitive != items[b].primitive)
            return items[a].primitive < items[b].primitive;
        return distance_[a] < distance_[b];
    });
    for (size_t k = 0; k < order_.size(); ++k) {
        const DrawItem& d = items[order_[k]];
        GpuInstance g;
        std::memcpy(g.model, glm::value_ptr(d.model), sizeof g.model);
        g.tint = d.tint;
        // x is the instance's first posed vertex, y its glow.
        g.extra = glm::vec4(d.posedBase, d.glow, 0.0f, 0.0f);
        // Equal primitives are adjacent after the sort, so a change of primitive starts a batch.
        // With 10 instances already stored, items A, A, B give A from 10 with count 2 and B from
        // 12 with count 1.
        if (batches.empty() || batches.back().primitive != d.primitive)
            batches.push_back({d.primitive, instances_.size(), 0, 0.0f});
        instances_.push_back(g);
        ++batches.back().count;
        // The run is sorted by distance, so its first instance is the nearest.
        if (batches.back().count == 1)
            batches.back().nearest = distance_[order_[k]];
    }
    // static things first, then the characters: one change of program a pass
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        // Only the batches move; each keeps its `first`, so the instances stay where they were
        // appended.
        if (a.primitive->skinned != b.primitive->skinned)
            return b.primitive->skinned;
        return a.nearest < b.nearest;
    });
    stats_.drawn += static_cast<int>(order_.size());
}

// Draws one instanced call per batch. The instance buffer must be filled and the programs' frame
// uniforms set beforehand; only material uniforms are set here, and only when `lit`.
void Renderer::drawBatches_(const std::vector<Batch>& batches, const GlProgram programs[2],
                            bool lit) {
    const GlProgram* current = nullptr;
    GLint uBase = -1, uEmissive = -1, uMetallic = -1, uRoughness = -1, uHasTexture = -1;
    for (const Batch& b : batches) {
        const GpuPrimitive& p = *b.primitive;
        // Uniform locations belong to one program, so they are looked up again at each change.
        // `current` starts null, so the first batch selects a program.
        if (const GlProgram* want = &programs[p.skinned ? 1 : 0]; want != current) {
            current = want;
            glUseProgram(current->id());
            uBase = current->uniform("uBase");
            uEmissive = current->uniform("uEmissive");
            uMetallic = current->uniform("uMetallic");
            uRoughness = current->uniform("uRoughness");
            uHasTexture = current->uniform("uHasTexture");
        }
        glBindVertexArray(p.vao);
        // OpenGL 3.3's instanced draw takes no first instance, so the batch's start is passed
        // here.
        pointInstances(p, instanceBuffer_, b.first);
        if (lit) {
            glUniform4fv(uBase, 1, glm::value_ptr(p.baseColour));
            glUniform3fv(uEmissive, 1, glm::value_ptr(p.emissive));
            glUniform1f(uMetallic, p.metallic);
            glUniform1f(uRoughness, p.roughness);
            glUniform1i(uHasTexture, p.texture ? 1 : 0);
            if (p.texture) {
                // Unit 0 holds the posed vertices through the scene's passes. The material goes to
                // unit 2 and unit 0 is made active again, so later binds do not land on the wrong
                // unit.
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, p.texture);
                glActiveTexture(GL_TEXTURE0);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        // Counted per instance: 3,600 indices drawn 10 times add 12,000 triangles.
        stats_.triangles += static_cast<int64_t>(p.indexCount / 3) * static_cast<int64_t>(b.count);
    }
    glBindVertexArray(0);
}

// Blending and depth state are the caller's. It runs twice a frame on one buffer, each call
// writing from the start; OpenGL keeps the order of commands, so the earlier draw still sees its
// own data.
void Renderer::drawParticles_(const std::vector<Particle>& particles, const Camera& camera) {
    if (particles.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    if (particles.size() > particleCapacity_) {
        // Reallocating keeps the buffer's name, so quadVao_ needs no new pointers. Needing 300
        // with room for 256 gives 512.
        particleCapacity_ = std::max(particles.size(), particleCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(Particle)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)), particles.data());
    glUseProgram(sprite_.id());
    glm::mat4 viewProj = camera.projection * camera.view;
    glUniformMatrix4fv(sprite_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // the view's rows are the camera's axes in the world
    glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    // Read across the columns, since glm indexes the column first. The two axes turn each quad to
    // face the camera.
    glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    glUniform3fv(sprite_.uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(sprite_.uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(quadVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(particles.size()) * 2;
    glBindVertexArray(0);
}

// Fills both lit programs for one camera. render calls it again for the hand, which has its own
// view but keeps the world's sun matrix. It leaves a program selected, which does no harm as
// drawBatches_ selects its own.
void Renderer::setLitUniforms_(const RenderFrame& f, const Camera& camera,
                               const glm::mat4& sunViewProj) {
    const Atmosphere& a = f.atmosphere;
    glm::mat4 viewProj = camera.projection * camera.view;
    // the nearest lights win when there are more than the shader takes
    int n = std::min<int>(static_cast<int>(f.lights.size()), kMaxLights);
    glm::vec4 positions[kMaxLights];
    glm::vec3 colours[kMaxLights];
    // Lights are taken from the front of the list and not sorted here, so the list's order decides
    // which eight are kept.
    for (int i = 0; i < n; ++i) {
        positions[i] = glm::vec4(f.lights[i].position, f.lights[i].radius);
        colours[i] = f.lights[i].colour;
    }
    for (const GlProgram& lit : lit_) {
        glUseProgram(lit.id());
        glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(lit.uniform("uSunViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
        glUniform3fv(lit.uniform("uSunDirection"), 1, glm::value_ptr(a.sunDirection));
        glUniform3fv(lit.uniform("uSunColour"), 1, glm::value_ptr(a.sunColour));
        glUniform3fv(lit.uniform("uSkyZenith"), 1, glm::value_ptr(a.skyZenith));
        glUniform3fv(lit.uniform("uSkyHorizon"), 1, glm::value_ptr(a.skyHorizon));
        glUniform3fv(lit.uniform("uGroundBounce"), 1, glm::value_ptr(a.groundBounce));
        glUniform1f(lit.uniform("uFogDensity"), a.fogDensity);
        glUniform1f(lit.uniform("uFlash"), a.flash);
        glUniform3fv(lit.uniform("uEye"), 1, glm::value_ptr(camera.eye));
        glUniform1i(lit.uniform("uLightCount"), n);
        // With no lights the arrays are unset, and a count of 0 is all the program gets.
        if (n > 0) {
            glUniform4fv(lit.uniform("uLightPosition"), n, glm::value_ptr(positions[0]));
            glUniform3fv(lit.uniform("uLightColour"), n, glm::value_ptr(colours[0]));
        }
    }
}

// Blanks the target without drawing a frame, and zeroes the statistics as render does. A zero or
// negative size is raised to 1.
void Renderer::clear(int width, int height, uint32_t target) {
    stats_ = RenderStats{};
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    // glClear obeys the write masks, so both are opened first whatever state was left behind.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws the whole frame into `target`, by way of the scene's own framebuffer. The frame is only
// read. Statistics start from zero and add up over all passes.
void Renderer::render(const RenderFrame& f, int width, int height, uint32_t target) {
    stats_ = RenderStats{};
    width = std::max(width, 1);
    height = std::max(height, 1);
    resize_(width, height);
    const Atmosphere& a = f.atmosphere;

    // The sun's box follows the viewer, snapped to whole shadow texels so that its edges do not
    // crawl as the player walks.
    glm::vec3 focus = f.camera.eye + f.camera.forward * (a.shadowExtent * 0.5f);
    // Metres per shadow texel: an extent of 45 makes a box of 90 m, or about 0.044 m a texel.
    float texel = 2.0f * a.shadowExtent / kShadowSize;
    // Looks from the origin, so the view only rotates and the texel grid stays put in the world
    // while the sun's direction holds. The other up vector serves a sun almost overhead, where y
    // would be parallel to the line of sight and lookAt would break down.
    glm::mat4 sunView =
        glm::lookAt(glm::vec3(0.0f), -a.sunDirection,
                    std::abs(a.sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    glm::vec3 f3 = glm::vec3(sunView * glm::vec4(focus, 1.0f));
    // With texels of 0.044 m, a coordinate of 1.00 falls in texel 22 and snaps to about 0.967. The
    // box then moves in whole texels.
    f3 = glm::floor(f3 / texel) * texel;
    // The view looks along negative z, so -f3.z is the focus's depth and the range reaches 200 m
    // to either side of it.
    glm::mat4 sunProj =
        glm::ortho(f3.x - a.shadowExtent, f3.x + a.shadowExtent, f3.y - a.shadowExtent,
                   f3.y + a.shadowExtent, -f3.z - 200.0f, -f3.z + 200.0f);
    glm::mat4 sunViewProj = sunProj * sunView;
    glm::mat4 viewProj = f.camera.projection * f.camera.view;
    glm::mat4 handViewProj = f.handCamera.projection * f.handCamera.view;

    // Cleared once for all three upload_ calls; clearing between them would break the ranges of
    // the batches already made.
    instances_.clear();
    // Characters cast shadows near the viewer only: far away their shadows are a few texels
    // and skinning them in the sun's pass would cost as much as drawing them.
    upload_(f.world, kShadowPass, sunViewProj, true, shadowBatches_, f.camera.eye,
            kCharacterShadowRange);
    // The huge range switches off the distance test for characters.
    upload_(f.world, kViewPass, viewProj, true, worldBatches_, f.camera.eye, 1e30f);
    // Not culled: the items go on to the hand pass whatever their bounds.
    upload_(f.hand, kViewPass, handViewProj, false, handBatches_, f.camera.eye, 1e30f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Grows to at least double, so that small increases do not reallocate each frame. The old
    // contents are lost, but the whole list is written just below.
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(GpuInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!instances_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(instances_.size() * sizeof(GpuInstance)),
                        instances_.data());

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, posedTexture_);
    if (!f.posed.empty()) {
        // Two entries make a vertex. The limit matches the texture's largest height.
        const size_t vertices = std::min(f.posed.size() / 2, kMaxPosedVertices);
        // Rounds up: 2,500 vertices need 3 rows, sent below as 2 full ones and a rest of 452.
        int rows = static_cast<int>((vertices + kPosedPerRow - 1) / kPosedPerRow);
        if (rows > posedRows_) {
            posedRows_ = posedTextureRows(rows, posedRows_);
            // New storage drops the old poses, which is fine because every row in use is uploaded
            // again right after.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPosedPerRow * 2, posedRows_, 0, GL_RGBA,
                         GL_FLOAT, nullptr);
        }
        int full = static_cast<int>(vertices / kPosedPerRow);
        if (full > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPosedPerRow * 2, full, GL_RGBA, GL_FLOAT,
                            f.posed.data());
        int rest = static_cast<int>(vertices % kPosedPerRow);
        // The last row goes by itself at its true width; sending it whole would read past the end
        // of f.posed.
        if (rest > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest * 2, 1, GL_RGBA, GL_FLOAT,
                            f.posed.data() + static_cast<size_t>(full) * kPosedPerRow * 2);
    }

    // 1. shadow
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    // The shadow target has no colour, so only depth is written.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // Must precede the clear, which skips the depth buffer while its mask is off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    // thin walls and leaves cast from both sides; the bias in the lit pass takes the acne
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, more on slanted surfaces, so that a surface does
    // not shadow itself.
    glPolygonOffset(1.5f, 2.0f);
    for (const GlProgram& depth : depth_) {
        glUseProgram(depth.id());
        glUniformMatrix4fv(depth.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
    }
    drawBatches_(shadowBatches_, depth_, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Has to be restored before the scene's clear, which would otherwise leave the old colours.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // 2. opaque
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // The shadow map is bound for reading only now that its own pass is over. Unit 0 is made
    // active again for the binds that follow.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    setLitUniforms_(f, f.camera, sunViewProj);
    drawBatches_(worldBatches_, lit_, true);

    // 3. sky, only where nothing was drawn
    glDisable(GL_CULL_FACE);
    // The depth buffer was cleared to 1, so GL_LESS would reject anything drawn at the far plane;
    // equality lets it through where nothing nearer was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id());
    glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.uniform("uSunDirection"), 1, glm::value_ptr(a.sunDirection));
    glUniform3fv(sky_.uniform("uSkyZenith"), 1, glm::value_ptr(a.skyZenith));
    glUniform3fv(sky_.uniform("uSkyHorizon"), 1, glm::value_ptr(a.skyHorizon));
    glUniform1f(sky_.uniform("uFlash"), a.flash);
    // The triangle has no vertex attributes, yet a core profile needs some vertex array bound to
    // draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);

    // 4. particles
    glEnable(GL_BLEND);
    // For premultiplied colours: the source is added to what remains of the background. Over 0.5,
    // a colour of 0.2 gives 0.7 with alpha 0 and 0.2 with alpha 1. Depth writes are still off from
    // the sky, so the world hides particles but they do not hide each other.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawParticles_(f.particles, f.camera);
    glDisable(GL_BLEND);

    // 5. hand
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (!f.hand.empty() || !f.handParticles.empty()) {
        // The hand starts from an empty depth buffer, so walls already drawn cannot cover it. This
        // needs the depth mask turned on above.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        // The lit programs still hold the world camera's matrices, so they are set again before
        // the hand's batches.
        setLitUniforms_(f, f.handCamera, sunViewProj);
        drawBatches_(handBatches_, lit_, true);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The flash is tested against the weapon's depth but writes none. The mask is put back
        // afterwards.
        glDepthMask(GL_FALSE);
        drawParticles_(f.handParticles, f.handCamera);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // 6. anti-aliasing, into the target
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // The last triangle covers the whole target, whatever depth that holds.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(fxaa_.id());
    // One texel's step in texture coordinates: 0.0005 for a width of 2,000.
    glUniform2f(fxaa_.uniform("uTexel"), 1.0f / static_cast<float>(width),
                1.0f / static_cast<float>(height));
    glUniform2i(fxaa_.uniform("uLastTexel"), width - 1, height - 1);
    glActiveTexture(GL_TEXTURE0);
    // Takes unit 0 from the posed texture, which is bound again at the next frame. Reading it is
    // allowed now because the target, not the scene's framebuffer, is being drawn to.
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

} // namespace garrison

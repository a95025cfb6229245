#pragma once
// The world's renderer: one ordered list of passes over a RenderFrame.
//
//   1. shadow   the sun's depth map round the viewer (instanced, culled to the sun's box)
//   2. opaque   the world, lit: sun with shadows, hemisphere ambient, point lights, the
//               lightning's flash, fog towards the horizon's colour
//   3. sky      a gradient with the sun, behind everything (depth at the far plane)
//   4. particles camera-facing sprites, premultiplied, without writing depth
//   5. hand     the weapon in hand and its muzzle flash, over a cleared depth buffer
//   6. FXAA     the picture into the window's framebuffer, its edges smoothed
//
// Lighting is computed in linear light and written out as sRGB. Edges are smoothed after the
// fact (FXAA) rather than by multisampling: a fixed cost a pixel, which software rasterisers
// (the build machines', the browser's fallback) pay far more easily. GL state is set once per pass,
// here and nowhere else.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/world/gl_program.h"
#include "app/world/gpu_mesh.h"
#include "app/world/render_frame.h"

namespace garrison {

class Renderer {
public:
    // Needs a current OpenGL 3.3 context. Throws std::runtime_error when a shader fails.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    GpuMeshes& meshes() { return *meshes_; }

    // Draws the frame into the framebuffer `target` (0: the window) of width x height pixels.
    void render(const RenderFrame& frame, int width, int height, uint32_t target = 0);
    // Only clears `target` (to black, and its depth), for a frame whose world is not seen.
    void clear(int width, int height, uint32_t target = 0);
    const RenderStats& stats() const { return stats_; }

private:
    struct Batch {
        const GpuPrimitive* primitive;
        size_t first, count;
        float nearest; // metres from the eye to its nearest instance
    };
    void resize_(int width, int height);
    // Culls the items of `pass` to the view and batches them by primitive, static primitives
    // before skinned ones; skinned items farther than `skinnedRange` from `eye` are left out.
    void upload_(const std::vector<DrawItem>& items, uint8_t pass, const glm::mat4& viewProj,
                 bool cull, std::vector<Batch>& batches, const glm::vec3& eye, float skinnedRange);
    // Draws with `programs[0]` for static primitives and `programs[1]` for skinned ones.
    void drawBatches_(const std::vector<Batch>& batches, const GlProgram programs[2], bool lit);
    void drawParticles_(const std::vector<Particle>& particles, const Camera& camera);
    void setLitUniforms_(const RenderFrame& f, const Camera& camera, const glm::mat4& sunViewProj);

    GlProgram lit_[2], depth_[2]; // static, skinned
    GlProgram sky_, sprite_, fxaa_;
    uint32_t instanceBuffer_ = 0, particleBuffer_ = 0, quadVao_ = 0, quadBuffer_ = 0;
    uint32_t emptyVao_ = 0, posedTexture_ = 0, shadowTexture_ = 0, shadowFbo_ = 0;
    uint32_t sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
    int width_ = 0, height_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0;
    int posedRows_ = 0;
    std::unique_ptr<GpuMeshes> meshes_;

    // reused every frame
    std::vector<size_t> order_;
    std::vector<float> distance_;
    std::vector<GpuInstance> instances_;
    std::vector<Batch> shadowBatches_, worldBatches_, handBatches_;
    RenderStats stats_;
};

// The rows the posed-vertex texture grows to when a frame needs `needed` of them and it has
// `current`: doubling, so that a growing crowd reallocates it rarely, but never past the 2,048
// rows (2,048 texels wide) that every OpenGL ES 3.0 device can hold.
int posedTextureRows(int needed, int current);

} // namespace garrison

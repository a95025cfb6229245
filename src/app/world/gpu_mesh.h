#pragma once
// Meshes on the GPU. A primitive is one vertex array with its material, uploaded once and drawn
// instanced: every DrawItem of the same primitive in a frame is one draw call.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace garrison {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0.0f};
    glm::vec4 joints{0.0f}; // joint indices, as floats (exact up to 2^24)
    glm::vec4 weights{0.0f};
};

struct MeshMaterial {
    glm::vec4 baseColour{1.0f}; // linear
    float metallic = 0;
    float roughness = 0.8f;
    glm::vec3 emissive{0.0f}; // linear
    // decoded RGBA8 pixels (sRGB), empty for a flat colour
    int textureWidth = 0, textureHeight = 0;
    std::vector<unsigned char> texturePixels;
};

struct GpuPrimitive {
    uint32_t vao = 0, vertexBuffer = 0, indexBuffer = 0, texture = 0;
    int indexCount = 0;
    bool skinned = false;
    // A skinned primitive keeps its vertices at rest: each pose in a frame is skinned from them
    // once on the CPU (ModelLibrary), and every copy in that pose draws the result.
    std::vector<MeshVertex> rest;
    glm::vec4 baseColour{1.0f};
    float metallic = 0, roughness = 0.8f;
    glm::vec3 emissive{0.0f};
    glm::vec3 boundsCentre{0.0f}; // in the mesh's own space
    float boundsRadius = 0;
};

// Owns primitives and their GL objects. Needs a current OpenGL context for its whole life.
class GpuMeshes {
public:
    explicit GpuMeshes(uint32_t instanceBuffer);
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    const GpuPrimitive* upload(const std::vector<MeshVertex>& vertices,
                               const std::vector<uint32_t>& indices, const MeshMaterial& material,
                               bool skinned);

private:
    uint32_t instanceBuffer_;
    std::vector<std::unique_ptr<GpuPrimitive>> primitives_;
};

// The per-instance attributes, as the shaders read them (locations 5 to 10).
struct GpuInstance {
    glm::vec4 model[4];
    glm::vec4 tint;
    glm::vec4 extra; // x: first joint matrix, y: glow
};

// Points an instanced primitive's attributes 5 to 10 at `firstInstance` in the instance buffer.
// OpenGL ES 3.0 has no base instance, so each batch re-points them.
void pointInstances(const GpuPrimitive& p, uint32_t instanceBuffer, size_t firstInstance);

// Shapes made in code, in the models' own convention (+Y up, front +Z, on the ground).
void boxMesh(std::vector<MeshVertex>& v, std::vector<uint32_t>& i, const glm::vec3& centre,
             const glm::vec3& size);

} // namespace garrison

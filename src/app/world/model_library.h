#pragma once
// Models on the GPU, by file: each `.glb` is read once (through the GL-free loader), its meshes
// uploaded once, and posed every frame from its node tree, its animations and its skins.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/assets/gltf_model.h"
#include "app/world/gpu_mesh.h"
#include "app/world/render_frame.h"

namespace garrison {

struct ModelAsset {
    std::string file;
    // The file's node tree, skins and animations as the loader reads them; its meshes are on the
    // GPU, in `meshes` by the same index, and not kept here. A model made in code fills the nodes.
    GltfModel rig;
    std::vector<std::vector<const GpuPrimitive*>> meshes;
    // Per mesh, its primitives as one for the sun's pass, which reads no material: a draw
    // instead of one a material. Null for a mesh of one primitive or a skinned one (and past
    // the end for a model made in code).
    std::vector<const GpuPrimitive*> casters;
    std::vector<int> firstSkinned; // per node: its first primitive among the skinned ones, or -1
    int skinnedPrimitives = 0;     // primitives drawn by skinned nodes, counted node by node
    int muzzle = -1;               // the node named "muzzle", or -1
    int support = -1;              // "support", where a gun's other hand holds it, or -1
    glm::vec3 boundsCentre{0.0f};  // of the rest pose, in the model's space
    float boundsRadius = 0;
    // half the diagonal of the rest pose's box: the size on screen that picks levels of detail
    // (boundsRadius, a sphere round the primitives' own spheres, is kept generous for culling)
    float sizeRadius = 0;
    int animation(std::string_view name) const; // -1 when it has none of that name
};

// The pose of a model this frame: which animation, how far into it, looping or held at its end.
struct Pose {
    int animation = -1;
    float time = 0;
    bool loop = true;
};

// Seconds into the pose's animation: wrapped round when it loops, held at its ends when not.
float animationTime(const ModelAsset& m, const Pose& pose);

class ModelLibrary {
public:
    // `contentDir` holds models/ ; `log` gets one line for each model that cannot be read.
    ModelLibrary(GpuMeshes& meshes, std::string contentDir);
    ~ModelLibrary();

    // The model a `Model` component names (a path under content/models/), loaded on first use;
    // none when it cannot be read (said once in `error`).
    const ModelAsset* get(const std::string& file, std::string* error = nullptr);
    GpuMeshes& meshes() { return meshes_; }
    // A model made in code (stand-ins for objects without a model file).
    ModelAsset& builtIn(const std::string& name);

    // Starts a frame seen from `camera`, which picks the levels of detail: poses shared by
    // several instances are kept until the next call.
    void beginFrame(const Camera& camera);
    // Appends the model's primitives, placed by `world` (the object's transform, engine frame)
    // and posed, to `out`. Skinned primitives are skinned once per pose and frame into `posed`.
    void emit(const ModelAsset& m, const glm::mat4& world, const Pose& pose, const glm::vec4& tint,
              float glow, std::vector<DrawItem>& out, std::vector<glm::vec4>& posed);
    // The world matrix of one node in the pose last emitted for `m` (e.g. the muzzle).
    glm::mat4 nodeMatrix(const ModelAsset& m, const glm::mat4& world, const Pose& pose, int node);

    // glTF models are right-handed, the engine's frame is left-handed: a model is mirrored in X
    // as it is placed, so its right side stays on the right.
    static const glm::mat4& mirror();

private:
    void pose_(const ModelAsset& m, const Pose& pose);

    GpuMeshes& meshes_;
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>> models_;
    std::map<std::string, std::string, std::less<>> failed_;
    struct SharedPose {
        const ModelAsset* model = nullptr;
        int animation = -1;
        int32_t tick = 0;   // milliseconds into the animation
        size_t nodes = 0;   // first node matrix in pool_
        size_t joints = 0;  // first joint matrix of the model's first skin in jointPool_
        size_t skinned = 0; // first of the model's skinned primitives in posedAt_
    };
    // Where a skinned primitive's vertices start in the frame's posed list, skinning them the
    // first time this pose draws it.
    long posedVertices_(const SharedPose& s, int node, size_t k, const GpuPrimitive& p,
                        std::vector<glm::vec4>& posed);
    // Appends one node's primitives for `passes`.
    void emitNode_(const SharedPose& s, int node, const glm::mat4& placed, const glm::vec4& tint,
                   float glow, const glm::vec3& centre, float radius, uint8_t passes,
                   std::vector<DrawItem>& out, std::vector<glm::vec4>& posed);

    GltfPose nodePose_;                      // reused
    std::vector<glm::mat4> global_, joints_; // reused
    std::vector<SharedPose> shared_;
    std::vector<glm::mat4> pool_, jointPool_;
    std::vector<long> posedAt_; // -1 until skinned
    glm::vec3 eye_{0.0f};
    float tanHalfFov_ = 0.57735f;
};

// Fills `out` from the model a scene names (`file`, under CONTENT_DIR/models) and uploads its
// meshes; throws std::runtime_error (ModelError) naming the file and the fault.
void loadModelFile(const std::string& contentDir, const std::string& file, GpuMeshes& meshes,
                   ModelAsset& out);
// Finds the muzzle, the skinned primitives and the rest pose's bounds.
void finishModel(ModelAsset& m);

} // namespace garrison

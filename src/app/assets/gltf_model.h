#pragma once
// glTF 2.0 models (.glb, or .gltf with its buffers beside it) read into plain CPU structs, with
// no OpenGL: the window uploads from these, `garrison check` loads every model a scene names, and
// tests look inside them. Units are the file's (metres), +Y up, a model's front along +Z.
//
// What is kept: triangle meshes (positions, normals, UVs, joints, weights, 32-bit indices),
// metallic-roughness materials with their textures decoded to RGBA8, the node tree with local
// transforms, node animations (translation, rotation, scale) by name, and skins with their
// inverse bind matrices, and levels of detail (MSFT_lod, below). Morph targets, cameras and KHR
// extensions are ignored.
//
// Levels of detail. A node's `extensions.MSFT_lod.ids` lists the nodes drawn in its stead when it
// is small on screen, best first; those nodes normally stand outside the scene's tree, and each
// is a mesh node (skinned by the same skin as the node it replaces, so the same joint matrices
// pose it). A lower level's mesh is drawn in place of the node's own; the node's children keep
// to their own levels. A lower level that the file leaves outside the tree is placed as the node
// it replaces (it takes that node's parent); one the file puts in the tree keeps its parent.
//
// Coverage: the diameter of the model's bounding sphere on screen divided by the screen's
// height. At distance d with a vertical field of view f, a sphere of diameter D covers
// D / (2 d tan(f / 2)). The node's `extras.MSFT_screencoverage`, when the file gives it, holds
// one value per level, the node itself first, each no larger than the one before: a level is
// drawn from its own value up to the value of the level before it. A value for the last level
// is where the model becomes too small to draw at all (0 keeps it drawn however small); without
// one the last level is drawn however small. Levels the file gives no value for take the
// defaults, kLodDefaultCoverage: the node itself down to 0.11, a first lower level down to 0.04
// (when there is a second), a second down to 0.015. With the game's 60 degree vertical field of
// view a soldier whose sphere is 1.9 m across goes to its first lower level at 15 m
// (1.9 / (0.11 * 2 tan 30°)), a 1.8 m one at 14.2 m, and a second level would follow at 41 m.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace garrison {

// A model that cannot be used: the message names the file and what is wrong.
struct ModelError : std::runtime_error {
    ModelError(std::string file, std::string reason);
    std::string file, reason;
};

struct GltfPrimitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals; // empty when the file has none (flat normals then)
    std::vector<glm::vec2> uvs;     // TEXCOORD_0, or empty
    std::vector<glm::uvec4> joints; // JOINTS_0, indices into the skin's joint list, or empty
    std::vector<glm::vec4> weights; // WEIGHTS_0, normalised to sum 1, or empty
    std::vector<uint32_t> indices;  // triangles; made 0, 1, 2, ... when the file has none
    int material = -1;              // index into GltfModel::materials, -1 for the default
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

struct GltfTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, first row at the top
    bool repeat = true;        // false: clamp to edge
    bool smooth = true;        // linear filtering (with mipmaps); false: nearest
};

enum class AlphaMode { opaque, mask, blend };

struct GltfMaterial {
    std::string name;
    glm::vec4 baseColour{1.0f}; // linear RGBA
    float metallic = 1.0f;
    float roughness = 1.0f;
    glm::vec3 emissive{0.0f}; // linear RGB, added to the lit colour
    AlphaMode alphaMode = AlphaMode::opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    // indices into GltfModel::textures, -1 for none; colour textures are sRGB-encoded
    int baseColourTexture = -1;
    int metallicRoughnessTexture = -1;
    int emissiveTexture = -1;
    int normalTexture = -1;
};

struct GltfNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;                  // index into GltfModel::meshes
    int skin = -1;                  // index into GltfModel::skins
    std::vector<int> lods;          // MSFT_lod: nodes drawn in its stead, each less detailed
    std::vector<float> lodCoverage; // MSFT_screencoverage, when the file gives it: the smallest
                                    // share of the screen's height at which each level is drawn
    bool lodOnly = false;           // some node's lower level of detail: drawn only in its stead
};

// The default coverages, level by level, for the levels a file gives none for (see the top of
// this file); a level past the list, and the last level, are drawn however small.
inline constexpr float kLodDefaultCoverage[] = {0.11f, 0.04f, 0.015f};

// The smallest coverage at which `level` of a node with `lowerLevels` levels below it and the
// file's `coverage` list is drawn (0: the node itself, k: its lods[k - 1]): the file's value,
// or the default. 0 for a node without levels of detail.
float lodThreshold(size_t lowerLevels, const std::vector<float>& coverage, size_t level);
// The level of such a node to draw at `seen` coverage: 0 for the node itself, k for
// lods[k - 1], or -1 when the file culls it at that size.
int lodLevel(size_t lowerLevels, const std::vector<float>& coverage, float seen);
inline int lodLevel(const GltfNode& node, float seen) {
    return lodLevel(node.lods.size(), node.lodCoverage, seen);
}

struct GltfSkin {
    std::string name;
    std::vector<int> joints;            // node indices
    std::vector<glm::mat4> inverseBind; // one per joint (identity when the file has none)
};

enum class AnimPath { translation, rotation, scale };
enum class AnimInterpolation { step, linear, cubicSpline };

struct GltfChannel {
    int node = -1;
    AnimPath path = AnimPath::translation;
    AnimInterpolation interpolation = AnimInterpolation::linear;
    std::vector<float> times; // seconds, increasing
    // xyz for translation and scale, xyzw for rotation; cubic splines hold three per key
    // (in-tangent, value, out-tangent)
    std::vector<glm::vec4> values;
};

struct GltfAnimation {
    std::string name;
    float duration = 0; // seconds: the last key of any channel
    std::vector<GltfChannel> channels;
};

struct GltfModel {
    std::string file;
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfTexture> textures;
    std::vector<GltfNode> nodes;
    std::vector<int> roots; // the default scene's root nodes, lower levels of detail left out
    // every node, each after its parent: the loader fills it and nodeMatrices walks it in one
    // pass (a model built or re-parented in code leaves it empty, and each node walks to its root)
    std::vector<int> topDown;
    std::vector<GltfSkin> skins;
    std::vector<GltfAnimation> animations;
    // the rest pose's extents over every mesh drawn at full detail, in model space
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

    int findNode(const std::string& name) const;                       // -1 when absent
    const GltfAnimation* findAnimation(const std::string& name) const; // null when absent
    // the triangles drawn at full detail: every mesh once, except those only lower levels of
    // detail draw
    size_t triangleCount() const;
};

// The deepest a node may lie below its root: a skeleton's hand is some twenty levels down, and
// a tree far deeper is a hostile file, not a model.
inline constexpr int kMaxNodeDepth = 128;

// Reads a .glb (or .gltf) file. Throws ModelError naming the file when it is missing, cannot be
// parsed, or holds what the game cannot draw (no triangles, an index out of range, a buffer
// outside the model's folder or missing, a count the file's bytes cannot back, a tree deeper
// than kMaxNodeDepth, a level of detail that names no node or its own node, has no mesh or
// another skin). What the message quotes from the file is escaped and cut (see echo.h).
GltfModel loadGltfModel(const std::string& path);

// The path of a Model component's `file` under CONTENT_DIR/models. Throws ModelError unless
// `file` is a relative path that stays inside that folder and ends in .glb or .gltf.
std::string modelPath(const std::string& contentDir, const std::string& file);

// A pose: every node's local transform. Reuse one across frames; nothing here allocates once
// the vectors have the model's size.
struct GltfPose {
    std::vector<glm::vec3> translation;
    std::vector<glm::quat> rotation;
    std::vector<glm::vec3> scale;
};

// The rest pose (the nodes' own transforms).
void restPose(const GltfModel& model, GltfPose& pose);
// The rest pose with `animation` applied at `time` seconds, clamped to [0, duration].
void samplePose(const GltfModel& model, const GltfAnimation& animation, float time, GltfPose& pose);
// Every node's model-space matrix for the pose.
void nodeMatrices(const GltfModel& model, const GltfPose& pose, std::vector<glm::mat4>& world);
// The skin's joint matrices (joint world x inverse bind), for vertices in the mesh's space.
void jointMatrices(const GltfSkin& skin, const std::vector<glm::mat4>& world,
                   std::vector<glm::mat4>& joints);

} // namespace garrison

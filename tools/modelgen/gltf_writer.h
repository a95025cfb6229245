#pragma once
// A model as the generator describes it (materials, a node tree with meshes, one optional skin,
// animations) and its writing as a glTF 2.0 binary through tinygltf. Numbers are rounded to a
// fine grid before they are written, so the bytes do not depend on the last bit of a sine.
#include <string>
#include <vector>

#include "mesh.h"

namespace modelgen {

struct Node {
    std::string name;
    int parent = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    Mesh mesh; // empty: a plain node (a joint, the muzzle)
    // Lower levels of detail (written as MSFT_lod): nodes drawn in this one's stead when it is
    // small on screen, best first. They are left out of the scene's tree, and a LOD of the
    // skinned node is skinned by the same skin. `lodCoverage`, when not empty, holds one
    // screen share per level, this node first (MSFT_screencoverage); empty leaves the game's
    // defaults.
    std::vector<int> lods;
    std::vector<float> lodCoverage;
};

enum class Path { translation, rotation, scale };

struct Track {
    int node;
    Path path;
    std::vector<float> times;      // seconds
    std::vector<glm::vec4> values; // xyz, or a quaternion as x, y, z, w
    bool step = false;
};

struct Animation {
    std::string name;
    std::vector<Track> tracks;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Node> nodes;
    std::vector<Animation> animations;
    // A skinned model: the joints (node indices, the vertices' joint numbers index this list)
    // and the one node whose mesh they deform; its vertices are in model space, in the pose the
    // nodes have.
    std::vector<int> joints;
    int skinnedNode = -1;

    int material(const Material& m); // the index of a material of that name, added when new
    int node(const std::string& name, int parent = -1, glm::vec3 translation = glm::vec3(0.0f));
};

// Writes `model` to `path`; throws std::runtime_error when it cannot.
void writeGlb(const Model& model, const std::string& path);

// Each node's model-space matrix from the nodes' own transforms; a parent comes before its
// children.
std::vector<glm::mat4> modelMatrices(const std::vector<Node>& nodes);

// Rotation helpers for tracks.
glm::vec4 quatKey(float degrees, glm::vec3 axis);
glm::vec4 vecKey(glm::vec3 v);

} // namespace modelgen

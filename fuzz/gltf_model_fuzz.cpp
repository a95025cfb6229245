// Feeds arbitrary bytes to the glTF loader as a model file. Every input must load or end in a
// ModelError: no crash, no sanitizer report, no hang; a model that loads must pose, and its
// levels of detail must name drawable nodes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/assets/gltf_model.h"

using namespace garrison;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        "/tmp/garrison-gltf-fuzz-" + std::to_string(::getpid()) + ".glb";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        GltfModel m = loadGltfModel(path);
        GltfPose pose;
        std::vector<glm::mat4> world, joints;
        for (const auto& a : m.animations) {
            samplePose(m, a, a.duration * 0.5f, pose);
            nodeMatrices(m, pose, world);
            for (const auto& s : m.skins)
                jointMatrices(s, world, joints);
        }
        // every level of detail a node names is a node with a mesh, and the level picked for any
        // size is one the node has
        for (const auto& n : m.nodes) {
            for (int l : n.lods)
                if (l < 0 || static_cast<size_t>(l) >= m.nodes.size() ||
                    m.nodes[static_cast<size_t>(l)].mesh < 0)
                    __builtin_trap();
            for (float c : {0.0f, 0.01f, 0.1f, 10.0f}) {
                const int level = lodLevel(n, c);
                if (level < -1 || level > static_cast<int>(n.lods.size()))
                    __builtin_trap();
            }
        }
    } catch (const ModelError&) {
    }
    std::remove(path.c_str()); // a run leaves nothing in the temporary folder
    return 0;
}

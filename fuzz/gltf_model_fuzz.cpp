// Feeds arbitrary bytes to the glTF loader as a model file. Every input must load or end in a
// ModelError: no crash, no sanitizer report, no hang; a model that loads must pose.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/assets/gltf_model.h"

using namespace garrison;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/garrison-gltf-fuzz-" + std::to_string(::getpid()) + ".glb";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        GltfModel m = loadGltfModel(path);
        GltfPose pose;
        std::vector<glm::mat4> world, joints;
        for (const auto& a : m.animations) {
            samplePose(m, a, a.duration * 0.5f, pose);
            nodeMatrices(m, pose, world);
            for (const auto& s : m.skins) jointMatrices(s, world, joints);
        }
    } catch (const ModelError&) {
    }
    return 0;
}

// Models from files that are not ours: a glTF whose nodes form one long chain, and one whose
// nodes all hang from one root. The loader walks the tree once, parents first, so either costs
// what its size does: the goal is that 100,000 nodes take at most ten times as long as 20,000
// (five for a straight line, the rest the caches'), where a walk from every node up to its root
// grew with the square of the chain (3.4 s for 20,000, 90 s for 100,000).
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/assets/gltf_model.h"

namespace {

using namespace garrison;

// One triangle drawn by the last node; `chain`: node i + 1 is node i's parent, else node 0 is
// every other node's.
std::string treeFile(int nodes, bool chain) {
    std::string list = R"({"mesh": 0})";
    for (int i = 1; i < nodes; ++i)
        list +=
            chain ? R"(, {"children": [)" + std::to_string(i - 1) + "]}" : std::string(R"(, {})");
    if (!chain) {
        list = R"({"children": [)";
        for (int i = 1; i < nodes; ++i)
            list += (i > 1 ? "," : "") + std::to_string(i);
        list += "]}";
        for (int i = 1; i < nodes; ++i)
            list += i == nodes - 1 ? R"(, {"mesh": 0})" : R"(, {"translation": [0, 1, 0]})";
    }
    const int root = chain ? nodes - 1 : 0;
    const std::string text = R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "nodes": [)" + list + R"(], "scenes": [{"nodes": [)" +
                             std::to_string(root) + "]}], \"scene\": 0}";
    std::string path = "/tmp/garrison-bench-" + std::to_string(::getpid()) + "-" +
                       std::to_string(nodes) + (chain ? "-chain" : "-wide") + ".gltf";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A chain far deeper than the loader takes: refused, after one walk of the tree.
void BM_RefuseLongChain(benchmark::State& state) {
    const std::string path = treeFile(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        try {
            loadGltfModel(path);
            state.SkipWithError("a chain past the depth limit loaded");
        } catch (const ModelError&) {
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RefuseLongChain)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A wide tree the game takes: loaded, then posed (every node's matrix) once an iteration.
void BM_LoadAndPoseWideTree(benchmark::State& state) {
    const std::string path = treeFile(static_cast<int>(state.range(0)), false);
    GltfPose pose;
    std::vector<glm::mat4> world;
    for (auto _ : state) {
        GltfModel m = loadGltfModel(path);
        restPose(m, pose);
        nodeMatrices(m, pose, world);
        benchmark::DoNotOptimize(world.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadAndPoseWideTree)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

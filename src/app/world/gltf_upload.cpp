// From the GL-free glTF model to what the renderer draws: primitives uploaded once, and the
// model's node tree, skins and animations kept as the loader read them, to pose it.
#include <algorithm>

#include "app/assets/gltf_model.h"
#include "app/world/model_library.h"

namespace garrison {

namespace {

MeshMaterial materialOf(const GltfModel& g, int index) {
    MeshMaterial m;
    if (index < 0 || static_cast<size_t>(index) >= g.materials.size()) {
        m.metallic = 0.0f; // glTF's default material is a plain, rough white
        m.roughness = 1.0f;
        return m;
    }
    const GltfMaterial& src = g.materials[static_cast<size_t>(index)];
    m.baseColour = src.baseColour;
    m.metallic = src.metallic;
    m.roughness = src.roughness;
    m.emissive = src.emissive;
    int t = src.baseColourTexture;
    if (t >= 0 && static_cast<size_t>(t) < g.textures.size()) {
        const GltfTexture& tex = g.textures[static_cast<size_t>(t)];
        m.textureWidth = tex.width;
        m.textureHeight = tex.height;
        m.texturePixels = tex.rgba;
    }
    return m;
}

void vertices(const GltfPrimitive& p, std::vector<MeshVertex>& out) {
    out.assign(p.positions.size(), MeshVertex{});
    for (size_t i = 0; i < p.positions.size(); ++i) {
        out[i].position = p.positions[i];
        if (i < p.uvs.size())
            out[i].uv = p.uvs[i];
        if (i < p.joints.size())
            out[i].joints = glm::vec4(p.joints[i]);
        if (i < p.weights.size())
            out[i].weights = p.weights[i];
    }
    if (p.normals.size() == p.positions.size()) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i].normal = p.normals[i];
        return;
    }
    // no normals in the file: each vertex gets the sum of its triangles' normals
    for (auto& v : out)
        v.normal = glm::vec3(0.0f);
    for (size_t k = 0; k + 2 < p.indices.size(); k += 3) {
        uint32_t a = p.indices[k], b = p.indices[k + 1], c = p.indices[k + 2];
        glm::vec3 n = glm::cross(p.positions[b] - p.positions[a], p.positions[c] - p.positions[a]);
        out[a].normal += n;
        out[b].normal += n;
        out[c].normal += n;
    }
    for (auto& v : out)
        v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
}

} // namespace

void loadModelFile(const std::string& contentDir, const std::string& file, GpuMeshes& meshes,
                   ModelAsset& out) {
    GltfModel g = loadGltfModel(modelPath(contentDir, file));

    // a mesh is skinned when a node with a skin draws it
    std::vector<char> skinned(g.meshes.size(), 0);
    for (const GltfNode& n : g.nodes)
        if (n.mesh >= 0 && n.skin >= 0 && static_cast<size_t>(n.mesh) < g.meshes.size())
            skinned[static_cast<size_t>(n.mesh)] = 1;

    std::vector<MeshVertex> v, together;
    std::vector<uint32_t> indices;
    out.meshes.clear();
    out.casters.clear();
    for (size_t i = 0; i < g.meshes.size(); ++i) {
        std::vector<const GpuPrimitive*> prims;
        const bool merge = !skinned[i] && g.meshes[i].primitives.size() > 1;
        together.clear();
        indices.clear();
        for (const GltfPrimitive& p : g.meshes[i].primitives) {
            vertices(p, v);
            bool skin = skinned[i] && p.joints.size() == p.positions.size() &&
                        p.weights.size() == p.positions.size();
            prims.push_back(meshes.upload(v, p.indices, materialOf(g, p.material), skin));
            if (!merge)
                continue;
            const auto base = static_cast<uint32_t>(together.size());
            together.insert(together.end(), v.begin(), v.end());
            for (uint32_t k : p.indices)
                indices.push_back(base + k);
        }
        out.casters.push_back(merge ? meshes.upload(together, indices, MeshMaterial{}, false)
                                    : nullptr);
        out.meshes.push_back(std::move(prims));
    }
    out.sizeRadius = glm::length(g.boundsMax - g.boundsMin) * 0.5f;
    // the rig poses the model from here on; the vertices and pixels live on the GPU now
    g.meshes.clear();
    g.textures.clear();
    out.rig = std::move(g);
}

} // namespace garrison

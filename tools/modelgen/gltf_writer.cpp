/*
 * Gathers materials and nodes into a Model by index and writes it out as one binary glTF file
 * through tinygltf. Materials and nodes go out in the order they were added, so the indices held
 * by mesh groups, tracks, joints and detail levels are used unchanged. The writer goes through
 * materials, nodes with their meshes, the scene tree, the skin and the animations, while a Builder
 * packs their numbers into a single buffer. Geometry, transforms and key values are rounded to a
 * fixed grid on the way. Model-space matrices are shared between the skin written here and callers
 * that pose a model themselves.
 */
#include "gltf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include <tiny_gltf.h>

namespace modelgen {

// Materials are matched by name alone: a second one with a known name but other values gets the
// index of the first, and its own values are dropped.
int Model::material(const Material& m) {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == m.name)
            return static_cast<int>(i);
    materials.push_back(m);
    return static_cast<int>(materials.size() - 1);
}

// Returns the new node's index, which serves as `parent` for later nodes. Adding a node may move
// the whole vector, so hold indices across calls, not references to nodes or their meshes.
int Model::node(const std::string& name, int parent, glm::vec3 translation) {
    Node n;
    n.name = name;
    n.parent = parent;
    n.translation = translation;
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size() - 1);
}

// One pass is enough only because a parent stands before its children; a child placed earlier
// would be multiplied by a matrix not yet computed.
std::vector<glm::mat4> modelMatrices(const std::vector<Node>& nodes) {
    std::vector<glm::mat4> world(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        glm::mat4 local = glm::mat4_cast(n.rotation);
        // Scaling the columns of the rotation gives rotation times scale; with the translation as
        // last column, a point is scaled, then turned, then moved.
        local[0] *= n.scale.x;
        local[1] *= n.scale.y;
        local[2] *= n.scale.z;
        local[3] = glm::vec4(n.translation, 1.0f);
        world[i] = n.parent < 0 ? local : world[static_cast<size_t>(n.parent)] * local;
    }
    return world;
}

// Gives x, y, z, w, the order glTF stores, whereas glm's quaternion constructor takes w first. 90
// degrees about X gives about (0.707, 0, 0, 0.707). The axis may have any length but zero.
glm::vec4 quatKey(float degrees, glm::vec3 axis) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    return {q.x, q.y, q.z, q.w};
}

// The fourth component is only padding, so that all keys share one type; writeGlb drops it for
// translation and scale.
glm::vec4 vecKey(glm::vec3 v) {
    return {v, 0.0f};
}

namespace {

// 1/65536 of a metre is far below what can be seen and far above a sine's last bit.
float grid(float v) {
    // For example 0.1 becomes 6554 / 65536, about 0.100006.
    float r = std::round(v * 65536.0f) / 65536.0f;
    return r == 0.0f ? 0.0f : r; // no negative zero
}

// tinygltf holds its JSON numbers as doubles; the value is rounded as a float first, and widening
// it is exact.
double gridD(float v) {
    return static_cast<double>(grid(v));
}

// glTF wants base colours linear, while the materials hold sRGB: 0.5 comes out as about 0.214. The
// straight piece near black covers inputs up to 0.04045.
float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Holds the glTF model while it grows. All binary data lands in buffer 0, and views and accessors
// are only appended, so an index once returned stays valid.
class Builder {
public:
    tinygltf::Model m;

    Builder() {
        m.buffers.resize(1);
        m.asset.version = "2.0";
        m.asset.generator = "garrison modelgen";
    }

    // Appends `bytes` as a buffer view aligned to 4 bytes; returns the view's index.
    int view(const void* bytes, size_t size, int target) {
        auto& data = m.buffers[0].data;
        // The padding goes in before the offset is taken and belongs to no view: after 6 bytes of
        // indices the next view starts at 8, and the first keeps its length of 6.
        while (data.size() % 4)
            data.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = data.size();
        v.byteLength = size;
        // Vertex and index data name their target; 0, used for matrices and animation keys, means
        // none.
        v.target = target;
        const auto* b = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), b, b + size);
        m.bufferViews.push_back(v);
        return static_cast<int>(m.bufferViews.size() - 1);
    }

    // An accessor over `v` in a buffer view of its own; returns the accessor's index.
    template <class T>
    int accessor(const std::vector<T>& v, int componentType, int type, int target) {
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
        tinygltf::Accessor a;
        a.bufferView = view(v.data(), v.size() * sizeof(T), target);
        a.componentType = componentType;
        a.type = type;
        // Counts elements, not numbers: 9 floats read as VEC3 make 3.
        a.count = v.size() / static_cast<size_t>(comps);
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size() - 1);
    }

    // The same for floats, with each component's bounds when `bounds` (positions, key times).
    int floats(const std::vector<float>& v, int type, int target, bool bounds) {
        const int index = accessor(v, TINYGLTF_COMPONENT_TYPE_FLOAT, type, target);
        if (bounds) {
            // The accessor just appended, so nothing may be added between the call above and this
            // line.
            tinygltf::Accessor& a = m.accessors.back();
            const size_t comps =
                static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
            // The seeds lie outside any sensible value, so the first element replaces both.
            // Components take turns through `i % comps`: (0, 0, 0) and (1, 2, 0) give a minimum of
            // (0, 0, 0) and a maximum of (1, 2, 0). The values arrive already rounded, so the
            // bounds match the stored data exactly.
            a.minValues.assign(comps, 1e30);
            a.maxValues.assign(comps, -1e30);
            for (size_t i = 0; i < v.size(); ++i) {
                const size_t c = i % comps;
                a.minValues[c] = std::min(a.minValues[c], static_cast<double>(v[i]));
                a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(v[i]));
            }
        }
        return index;
    }
};

} // namespace

// Throws std::runtime_error on a model it can't express. Those checks all run before the output
// file is opened, so a rejected model leaves a file already at `path` as it was.
void writeGlb(const Model& model, const std::string& path) {
    Builder b;
    tinygltf::Model& m = b.m;

    for (const auto& mat : model.materials) {
        tinygltf::Material out;
        out.name = mat.name;
        // Only red, green and blue are converted; alpha is a plain fraction and is just rounded.
        out.pbrMetallicRoughness.baseColorFactor = {
            gridD(srgbToLinear(mat.colour.r)), gridD(srgbToLinear(mat.colour.g)),
            gridD(srgbToLinear(mat.colour.b)), gridD(mat.colour.a)};
        out.pbrMetallicRoughness.metallicFactor = gridD(mat.metallic);
        out.pbrMetallicRoughness.roughnessFactor = gridD(mat.roughness);
        if (mat.emissive != glm::vec3(0.0f))
            out.emissiveFactor = {gridD(mat.emissive.r), gridD(mat.emissive.g),
                                  gridD(mat.emissive.b)};
        if (mat.blend)
            out.alphaMode = "BLEND";
        out.doubleSided = mat.doubleSided;
        m.materials.push_back(out);
    }

    const bool skinned = model.skinnedNode >= 0;
    // Both flags are settled before any node is written, since a node may be listed as a level by
    // one that comes before or after it.
    std::vector<char> lodOnly(model.nodes.size(), 0), skinnedNodes(model.nodes.size(), 0);
    if (skinned)
        skinnedNodes[static_cast<size_t>(model.skinnedNode)] = 1;
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int l : model.nodes[i].lods) {
            // The range is tested first because the later tests index with `l`. A level must have
            // no parent, as it is left out of the tree below and a parent's transform would be
            // lost.
            if (l < 0 || static_cast<size_t>(l) >= model.nodes.size() ||
                static_cast<size_t>(l) == i || model.nodes[static_cast<size_t>(l)].mesh.empty() ||
                model.nodes[static_cast<size_t>(l)].parent >= 0)
                throw std::runtime_error(path + ": " + model.nodes[i].name +
                                         " lists a level of detail that is not a mesh of its own");
            lodOnly[static_cast<size_t>(l)] = 1;
            if (static_cast<int>(i) == model.skinnedNode)
                skinnedNodes[static_cast<size_t>(l)] = 1; // posed by the same joints
        }
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Node& node = model.nodes[i];
        tinygltf::Node out;
        out.name = node.name;
        if (node.translation != glm::vec3(0.0f))
            out.translation = {gridD(node.translation.x), gridD(node.translation.y),
                               gridD(node.translation.z)};
        if (node.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            out.rotation = {gridD(node.rotation.x), gridD(node.rotation.y), gridD(node.rotation.z),
                            gridD(node.rotation.w)};
        if (node.scale != glm::vec3(1.0f))
            out.scale = {gridD(node.scale.x), gridD(node.scale.y), gridD(node.scale.z)};
        // A node without a mesh, such as a joint, goes out as a bare transform.
        if (!node.mesh.empty()) {
            const bool skin = skinnedNodes[i] != 0;
            tinygltf::Mesh mesh;
            mesh.name = node.name;
            for (const auto& g : node.mesh.groups) {
                std::vector<float> pos, nrm, wts;
                std::vector<uint8_t> jts;
                std::vector<uint16_t> idx;
                // Indices are 16 bits wide and glTF reserves 65535, so 65535 vertices, numbered 0
                // to 65534, are the most a group can hold.
                if (g.vertices.size() > 65535)
                    throw std::runtime_error(path + ": " + node.name + " has too many vertices");
                for (size_t k = 0; k < g.vertices.size(); ++k) {
                    const Vertex& v = g.vertices[k];
                    for (int c = 0; c < 3; ++c)
                        pos.push_back(grid(v.position[c]));
                    for (int c = 0; c < 3; ++c)
                        nrm.push_back(grid(v.normal[c]));
                    if (skin) {
                        // The number is a place in `model.joints`, not a node index, and must fit
                        // the unsigned byte it is stored in.
                        if (v.joint < 0 || v.joint > 255)
                            throw std::runtime_error(path + ": a skinned vertex without a joint");
                        // Each vertex follows one joint with full weight; the other three slots
                        // are there because glTF stores joints and weights in fours.
                        jts.insert(jts.end(), {static_cast<uint8_t>(v.joint), 0, 0, 0});
                        wts.insert(wts.end(), {1.0f, 0.0f, 0.0f, 0.0f});
                    }
                    // Vertices aren't shared: the indices simply count up, and every three in a
                    // row form a triangle.
                    idx.push_back(static_cast<uint16_t>(k));
                }
                tinygltf::Primitive p;
                p.mode = TINYGLTF_MODE_TRIANGLES;
                p.material = g.material;
                p.attributes["POSITION"] =
                    b.floats(pos, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
                p.attributes["NORMAL"] =
                    b.floats(nrm, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
                if (skin) {
                    p.attributes["JOINTS_0"] =
                        b.accessor(jts, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4,
                                   TINYGLTF_TARGET_ARRAY_BUFFER);
                    p.attributes["WEIGHTS_0"] =
                        b.floats(wts, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
                }
                p.indices = b.accessor(idx, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                       TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
                mesh.primitives.push_back(p);
            }
            m.meshes.push_back(mesh);
            // Meshes are numbered apart from nodes, since only nodes with geometry add one.
            out.mesh = static_cast<int>(m.meshes.size() - 1);
            // Refers ahead to the only skin, which is added after the scene tree.
            if (skin)
                out.skin = 0;
        }
        if (!node.lods.empty()) {
            tinygltf::Value::Array ids;
            for (int l : node.lods)
                ids.emplace_back(l);
            tinygltf::Value::Object lod;
            lod["ids"] = tinygltf::Value(std::move(ids));
            out.extensions["MSFT_lod"] = tinygltf::Value(std::move(lod));
            if (!node.lodCoverage.empty()) {
                // The node itself counts as the first level, so two lower levels need three
                // coverages.
                if (node.lodCoverage.size() != node.lods.size() + 1)
                    throw std::runtime_error(path + ": " + node.name +
                                             " needs one coverage per level, itself first");
                tinygltf::Value::Array cov;
                for (float c : node.lodCoverage)
                    cov.emplace_back(gridD(c));
                tinygltf::Value::Object extras;
                extras["MSFT_screencoverage"] = tinygltf::Value(std::move(cov));
                out.extras = tinygltf::Value(std::move(extras));
            }
        }
        m.nodes.push_back(out);
    }
    // a viewer that does not know the extension still draws the full model, so it is used,
    // never required
    if (std::find(lodOnly.begin(), lodOnly.end(), 1) != lodOnly.end())
        m.extensionsUsed.push_back("MSFT_lod");
    tinygltf::Scene scene;
    scene.name = "Scene";
    // Children are linked in a pass of their own because the parent's glTF node must exist by
    // then, and without a skin nothing demands that parents come first.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const int parent = model.nodes[i].parent;
        // Having no parent, these would otherwise become scene roots and be drawn on top of the
        // full mesh.
        if (lodOnly[i])
            continue; // lower levels stand outside the tree, as MSFT_lod has it
        if (parent < 0)
            scene.nodes.push_back(static_cast<int>(i));
        else
            m.nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(i));
    }
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    if (skinned) {
        // inverse bind matrices: the inverse of each joint's model-space matrix at rest
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent >= static_cast<int>(i))
                throw std::runtime_error(path + ": a joint must follow its parent");
        const std::vector<glm::mat4> world = modelMatrices(model.nodes);
        std::vector<float> ibm;
        // Follows the order of `skin.joints`, which is also how the vertices number their joints.
        // glm and glTF both store matrices by column, so the 16 floats go over as they are.
        for (int j : model.joints) {
            const glm::mat4 inv = glm::inverse(world[static_cast<size_t>(j)]);
            for (int k = 0; k < 16; ++k)
                ibm.push_back(grid(glm::value_ptr(inv)[k]));
        }
        tinygltf::Skin skin;
        skin.name = "Armature";
        skin.joints = model.joints;
        skin.skeleton = model.joints.empty() ? -1 : model.joints.front();
        skin.inverseBindMatrices = b.floats(ibm, TINYGLTF_TYPE_MAT4, 0, false);
        m.skins.push_back(skin);
    }

    for (const auto& anim : model.animations) {
        tinygltf::Animation out;
        out.name = anim.name;
        // Each track gets its own sampler and channel, even where several share the same key
        // times.
        for (const auto& t : anim.tracks) {
            std::vector<float> times, values;
            // Keys need to be more than 1/65536 of a second apart, or rounding can merge two times
            // that glTF requires to increase strictly.
            for (float s : t.times)
                times.push_back(grid(s));
            const int comps = t.path == Path::rotation ? 4 : 3;
            for (const auto& v : t.values) {
                glm::vec4 w = v;
                // Normalised before rounding, so a rotation key is a unit quaternion to within the
                // grid step.
                if (comps == 4)
                    w = glm::normalize(w);
                for (int c = 0; c < comps; ++c)
                    values.push_back(grid(w[c]));
            }
            tinygltf::AnimationSampler s;
            // Bounds are asked for here because glTF requires a minimum and maximum on key times.
            s.input = b.floats(times, TINYGLTF_TYPE_SCALAR, 0, true);
            s.output =
                b.floats(values, comps == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, 0, false);
            s.interpolation = t.step ? "STEP" : "LINEAR";
            out.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = static_cast<int>(out.samplers.size() - 1);
            c.target_node = t.node;
            c.target_path = t.path == Path::translation ? "translation"
                            : t.path == Path::rotation  ? "rotation"
                                                        : "scale";
            out.channels.push_back(c);
        }
        m.animations.push_back(out);
    }

    // The binary chunk of a GLB must end on a 4-byte boundary, and the last view may not.
    while (m.buffers[0].data.size() % 4)
        m.buffers[0].data.push_back(0);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToFile(&m, path, /*embedImages=*/true, /*embedBuffers=*/true,
                                     /*prettyPrint=*/false, /*writeBinary=*/true))
        throw std::runtime_error(path + ": cannot write the model");
}

} // namespace modelgen

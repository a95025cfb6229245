/*
 * Turns models into draw items: a model is loaded and measured once, then posed and placed for
 * every copy a frame asks for. get loads a file, has finishModel measure it and remembers failures
 * too. After beginFrame empties the frame's pools, emit finds or builds a shared pose, picks
 * levels of detail and passes nodes to emitNode_, which has posedVertices_ skin vertices on first
 * use. SharedPose links the pools by offset, so they are filled and cleared together. One `posed`
 * list must serve all emit calls of a frame, because recorded vertex starts are positions in that
 * list.
 */
#include "app/world/model_library.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "app/assets/gltf_model.h"

namespace garrison {

// When two animations share a name the first one wins. The -1 for a miss can go straight into
// Pose::animation, where it selects the rest pose.
int ModelAsset::animation(std::string_view name) const {
    for (size_t i = 0; i < rig.animations.size(); ++i)
        if (rig.animations[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Built on the first call and shared afterwards. It stands to the right of the world matrix in
// products, so it acts first, in the model's own space: (1, 2, 3) becomes (-1, 2, 3) before the
// object's transform applies.
const glm::mat4& ModelLibrary::mirror() {
    static const glm::mat4 m = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return m;
}

ModelLibrary::ModelLibrary(GpuMeshes& meshes, std::string contentDir)
    : meshes_(meshes), contentDir_(std::move(contentDir)) {
    // Starting capacities, not limits: the pools may grow in the middle of a frame, which is why
    // SharedPose holds offsets into them and not pointers.
    global_.reserve(256);
    shared_.reserve(256);
    pool_.reserve(4096);
    jointPool_.reserve(4096);
    posedAt_.reserve(4096);
}

ModelLibrary::~ModelLibrary() = default;

// A file is tried once, whether it loads or fails. The returned pointer stays good for the
// library's lifetime, as the map owns each asset through a unique_ptr and no entry is removed.
const ModelAsset* ModelLibrary::get(const std::string& file, std::string* error) {
    if (auto it = models_.find(file); it != models_.end())
        return it->second.get();
    // A known failure returns null with an emptied `error`, so a caller that asks every frame can
    // tell it from the first failure, which carries the reason.
    if (auto it = failed_.find(file); it != failed_.end()) {
        if (error)
            error->clear(); // said once already
        return nullptr;
    }
    std::string reason;
    auto asset = std::make_unique<ModelAsset>();
    asset->file = file;
    try {
        loadModelFile(contentDir_, file, meshes_, *asset);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!reason.empty()) {
        failed_.emplace(file, reason);
        if (error)
            *error = reason;
        return nullptr;
    }
    finishModel(*asset);
    return models_.emplace(file, std::move(asset)).first->second.get();
}

// Creates an empty asset on the first call and returns the same one afterwards. The caller fills
// it; firstSkinned needs one entry per node before emit draws it, which finishModel provides.
ModelAsset& ModelLibrary::builtIn(const std::string& name) {
    std::string key = "\n" + name; // no file is called that
    auto& slot = models_[key];
    if (!slot) {
        slot = std::make_unique<ModelAsset>();
        slot->file = key;
    }
    return *slot;
}

// Needs the nodes, skins and meshes in place, since it only derives values from them. Run it again
// if the node tree or the meshes change: the indices and counts are reset first.
void finishModel(ModelAsset& m) {
    const std::vector<GltfNode>& nodes = m.rig.nodes;
    m.muzzle = m.support = -1;
    m.skinnedPrimitives = 0;
    m.firstSkinned.assign(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GltfNode& n = nodes[i];
        // With several nodes of this name the last one is kept.
        if (n.name == "muzzle")
            m.muzzle = static_cast<int>(i);
        if (n.name == "support")
            m.support = static_cast<int>(i);
        if (n.skin >= 0 && static_cast<size_t>(n.skin) < m.rig.skins.size() && n.mesh >= 0 &&
            static_cast<size_t>(n.mesh) < m.meshes.size()) {
            // Gives each skinned node a run of slots, one per primitive of its mesh. Nodes with 2
            // skinned, 0 and 3 skinned primitives get 0, -1 and 2, and the total is 5. Nodes
            // marked lodOnly are counted as well, because emit can draw them as a level of another
            // node.
            m.firstSkinned[i] = m.skinnedPrimitives;
            m.skinnedPrimitives += static_cast<int>(m.meshes[static_cast<size_t>(n.mesh)].size());
        }
    }

    // bounds of the rest pose, from each mesh's own sphere placed by its node
    GltfPose rest;
    std::vector<glm::mat4> global;
    restPose(m.rig, rest);
    nodeMatrices(m.rig, rest, global);
    // An inside-out box, so that the first sphere sets both corners. If no primitive is found lo
    // stays above hi, and the test after the loop leaves the bounds as they were.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GltfNode& n = nodes[i];
        if (n.lodOnly || n.mesh < 0 || static_cast<size_t>(n.mesh) >= m.meshes.size())
            continue;
        for (const GpuPrimitive* p : m.meshes[static_cast<size_t>(n.mesh)]) {
            // a skinned mesh is placed by its joints, near enough its rest pose in model space
            glm::mat4 g = n.skin >= 0 ? glm::mat4(1.0f) : global[i];
            glm::vec3 c = glm::vec3(g * glm::vec4(p->boundsCentre, 1.0f));
            // The matrix's columns are its scaled axes; the longest gives a radius that still
            // covers a mesh scaled unevenly. Scales of 1, 2 and 1 double the radius.
            float s = std::max({glm::length(glm::vec3(g[0])), glm::length(glm::vec3(g[1])),
                                glm::length(glm::vec3(g[2]))});
            lo = glm::min(lo, c - glm::vec3(p->boundsRadius * s));
            hi = glm::max(hi, c + glm::vec3(p->boundsRadius * s));
        }
    }
    if (lo.x <= hi.x) {
        // The sphere passes through the box's corners: a box from (-1, -1, -1) to (1, 1, 1) gives
        // centre 0 and radius 1.73.
        m.boundsCentre = (lo + hi) * 0.5f;
        m.boundsRadius = glm::length(hi - lo) * 0.5f;
    }
}

// At 2.5 s into a 2 s animation a looping pose is at 0.5 and a held one at 2. Negative times count
// as 0 in both. An animation index out of range gives 0, matching the rest pose that pose_ falls
// back to.
float animationTime(const ModelAsset& m, const Pose& pose) {
    if (pose.animation < 0 || static_cast<size_t>(pose.animation) >= m.rig.animations.size())
        return 0.0f;
    const float duration = m.rig.animations[static_cast<size_t>(pose.animation)].duration;
    if (duration <= 0)
        return pose.time;
    return pose.loop ? std::fmod(std::max(pose.time, 0.0f), duration)
                     : std::clamp(pose.time, 0.0f, duration);
}

// Leaves its result in global_, one model-space matrix per node, and overwrites the last one.
// Whatever must outlive the next call has to be copied out, as emit does into pool_.
void ModelLibrary::pose_(const ModelAsset& m, const Pose& pose) {
    if (pose.animation >= 0 && static_cast<size_t>(pose.animation) < m.rig.animations.size())
        samplePose(m.rig, m.rig.animations[static_cast<size_t>(pose.animation)],
                   animationTime(m, pose), nodePose_);
    else
        restPose(m.rig, nodePose_);
    nodeMatrices(m.rig, nodePose_, global_);
}

// Call it before the frame's first emit. The four lists go together since a SharedPose left behind
// would point into emptied pools; clearing keeps their capacity.
void ModelLibrary::beginFrame(const Camera& camera) {
    shared_.clear();
    pool_.clear();
    jointPool_.clear();
    posedAt_.clear();
    eye_ = camera.eye;
    tanHalfFov_ = std::tan(camera.fovY * 0.5f);
}

namespace {

// Linear blend skinning of a primitive's rest vertices by its skin's joint matrices.
void skinVertices(const std::vector<MeshVertex>& rest, const glm::mat4* joints, size_t jointCount,
                  std::vector<glm::vec4>& out) {
    // Writes two entries per vertex, position then normal, in the rest vertices' order.
    // posedVertices_ relies on that when it halves posed.size() to count vertices.
    for (const MeshVertex& v : rest) {
        glm::mat4 m(0.0f);
        for (int k = 0; k < 4; ++k) {
            const float w = v.weights[k];
            // joint indices are whole and never negative, so adding a half rounds them
            // NOLINTNEXTLINE(bugprone-incorrect-roundings)
            const auto j = static_cast<size_t>(v.joints[k] + 0.5f);
            // Unused influences and joints beyond the skin's own are skipped, which keeps the read
            // inside this skin's matrices.
            if (w != 0.0f && j < jointCount)
                m += joints[j] * w;
        }
        out.push_back(m * glm::vec4(v.position, 1.0f));
        out.push_back(glm::vec4(glm::mat3(m) * v.normal, 0.0f));
    }
}

} // namespace

long ModelLibrary::posedVertices_(const SharedPose& s, int idx, size_t k, const GpuPrimitive& p,
                                  std::vector<glm::vec4>& posed) {
    const ModelAsset& m = *s.model;
    const GltfNode& node = m.rig.nodes[static_cast<size_t>(idx)];
    // The slot is the pose's first, plus the node's first, plus the primitive's place in its mesh.
    // Being a reference, it records the start for later copies when assigned below.
    long& at =
        posedAt_[s.skinned + static_cast<size_t>(m.firstSkinned[static_cast<size_t>(idx)]) + k];
    if (at >= 0)
        return at;
    // Over the limit the slot stays -1, so nothing is recorded and a smaller primitive may still
    // fit later in the frame.
    if (posed.size() / 2 + p.rest.size() > kMaxPosedVertices)
        return -1;
    // The pose's joint matrices lie skin after skin. With skins of 20 and 30 joints, the second
    // one starts 20 past s.joints.
    size_t first = s.joints;
    for (int i = 0; i < node.skin; ++i)
        first += m.rig.skins[static_cast<size_t>(i)].joints.size();
    at = static_cast<long>(posed.size() / 2);
    skinVertices(p.rest, jointPool_.data() + first,
                 m.rig.skins[static_cast<size_t>(node.skin)].joints.size(), posed);
    return at;
}

void ModelLibrary::emit(const ModelAsset& m, const glm::mat4& world, const Pose& pose,
                        const glm::vec4& tint, float glow, std::vector<DrawItem>& out,
                        std::vector<glm::vec4>& posed) {
    // Many copies of one model in one pose (a squad walking in step) share one pose: its node
    // and joint matrices are worked out once a frame, its skinned vertices once, on first use,
    // and every copy draws them. Poses are told apart by where they are in the animation, to a
    // millisecond, so copies a lap apart share one.
    const int32_t tick = static_cast<int32_t>(std::lround(animationTime(m, pose) * 1000.0f));
    // World, tint and glow are not compared, as they go into each copy's own draw items and do not
    // affect the pose.
    SharedPose* shared = nullptr;
    for (SharedPose& p : shared_)
        if (p.model == &m && p.animation == pose.animation && p.tick == tick) {
            shared = &p;
            break;
        }
    if (!shared) {
        pose_(m, pose);
        SharedPose p;
        p.model = &m;
        p.animation = pose.animation;
        p.tick = tick;
        p.nodes = pool_.size();
        // Copied because global_ is scratch that the next pose_ call overwrites.
        pool_.insert(pool_.end(), global_.begin(), global_.end());
        p.joints = jointPool_.size();
        for (const GltfSkin& skin : m.rig.skins) {
            jointMatrices(skin, global_, joints_);
            jointPool_.insert(jointPool_.end(), joints_.begin(), joints_.end());
        }
        p.skinned = posedAt_.size();
        // One slot per skinned primitive, -1 meaning not skinned yet, so levels of detail that no
        // copy draws cost no skinning.
        posedAt_.resize(posedAt_.size() + static_cast<size_t>(m.skinnedPrimitives), -1);
        shared_.push_back(p);
        shared = &shared_.back();
    }
    glm::mat4 placed = world * mirror();
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                            glm::length(glm::vec3(world[2]))});
    // one sphere for the whole model: animation moves limbs, not the model's footprint
    glm::vec3 centre = glm::vec3(placed * glm::vec4(m.boundsCentre, 1.0f));
    // The margin leaves room for limbs that reach beyond the rest pose: radius 1 at scale 2 gives
    // 2.55.
    float radius = m.boundsRadius * scale * 1.25f + 0.05f;
    // the share of the screen's height the model takes, for its levels of detail
    float distance = std::max(glm::length(centre - eye_), 1e-3f);
    float size = m.sizeRadius > 0 ? m.sizeRadius : m.boundsRadius;
    // Model height over visible height, both halved: size 1 at 10 m with tanHalfFov_ 0.577 covers
    // about 0.17 of the screen.
    float coverage = size * scale / (distance * tanHalfFov_);
    for (int idx = 0; idx < static_cast<int>(m.rig.nodes.size()); ++idx) {
        const GltfNode& node = m.rig.nodes[static_cast<size_t>(idx)];
        if (node.lodOnly)
            continue;
        if (node.lods.empty()) {
            emitNode_(*shared, idx, placed, tint, glow, centre, radius, kBothPasses, out, posed);
            continue;
        }
        // The next level down casts the shadow: the sun's map is too coarse to show more, and
        // a shape close to the one drawn keeps the model from shading itself where they differ.
        const int level = lodLevel(node, coverage);
        // A negative level drops the node from both passes, shadow included.
        if (level < 0)
            continue;
        auto levelNode = [&](size_t l) { return l == 0 ? idx : node.lods[l - 1]; };
        const auto l = static_cast<size_t>(level);
        // With two entries in lods, level 0 is drawn and lods[0] casts. At level 2 there is no
        // coarser one, so a single node serves both passes.
        const int drawn = levelNode(l), caster = levelNode(std::min(l + 1, node.lods.size()));
        if (drawn == caster) {
            emitNode_(*shared, drawn, placed, tint, glow, centre, radius, kBothPasses, out, posed);
        } else {
            emitNode_(*shared, drawn, placed, tint, glow, centre, radius, kViewPass, out, posed);
            emitNode_(*shared, caster, placed, tint, glow, centre, radius, kShadowPass, out, posed);
        }
    }
}

void ModelLibrary::emitNode_(const SharedPose& s, int idx, const glm::mat4& placed,
                             const glm::vec4& tint, float glow, const glm::vec3& centre,
                             float radius, uint8_t passes, std::vector<DrawItem>& out,
                             std::vector<glm::vec4>& posed) {
    const ModelAsset& m = *s.model;
    if (idx < 0 || static_cast<size_t>(idx) >= m.rig.nodes.size())
        return;
    const GltfNode& node = m.rig.nodes[static_cast<size_t>(idx)];
    if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= m.meshes.size())
        return;
    // Skinned nodes are placed by `placed` alone below, since their joint matrices already carry
    // the node transforms; applying nodeWorld too would move them twice.
    const bool skinned = m.firstSkinned[static_cast<size_t>(idx)] >= 0;
    const glm::mat4& nodeWorld = pool_[s.nodes + static_cast<size_t>(idx)];
    const auto mesh = static_cast<size_t>(node.mesh);
    // the sun's pass draws a static mesh's primitives as one
    if (const GpuPrimitive* caster = mesh < m.casters.size() ? m.casters[mesh] : nullptr;
        caster && !skinned && (passes & kShadowPass)) {
        DrawItem d;
        d.primitive = caster;
        d.model = placed * nodeWorld;
        d.tint = tint;
        d.centre = centre;
        d.radius = radius;
        d.passes = kShadowPass;
        out.push_back(d);
        // Takes the shadow bit off so the primitives below do not cast again: 3 becomes 1, and a
        // call for the shadow alone ends here.
        passes = static_cast<uint8_t>(passes & ~kShadowPass);
        if (passes == 0)
            return;
    }
    const auto& primitives = m.meshes[mesh];
    for (size_t k = 0; k < primitives.size(); ++k) {
        const GpuPrimitive* p = primitives[k];
        // a skinned primitive drawn without its joints has no pose to draw
        if (!skinned && p->skinned)
            continue;
        DrawItem d;
        d.primitive = p;
        d.model = skinned ? placed : placed * nodeWorld;
        d.tint = tint;
        d.glow = glow;
        d.centre = centre;
        d.radius = radius;
        d.passes = passes;
        if (p->skinned) {
            long at = posedVertices_(s, idx, k, *p, posed);
            if (at < 0)
                continue;
            d.posedBase = static_cast<float>(at);
        }
        out.push_back(d);
    }
}

// Poses the model afresh, without the shared poses, so it works before or without emit. It
// overwrites global_, which emit has finished with by then. A node out of range, such as a muzzle
// of -1, gives `world` without the mirror.
glm::mat4 ModelLibrary::nodeMatrix(const ModelAsset& m, const glm::mat4& world, const Pose& pose,
                                   int node) {
    pose_(m, pose);
    if (node < 0 || static_cast<size_t>(node) >= global_.size())
        return world;
    return world * mirror() * global_[static_cast<size_t>(node)];
}

} // namespace garrison

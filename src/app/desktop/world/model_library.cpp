/*
 * Keeps loaded models by file name and turns each request to draw one into draw items for the
 * frame. A loaded model is first finished: its nodes are put in parent-first order, its skinned
 * primitives numbered and its bounds measured, and the drawing code relies on all three. Within a
 * frame, copies in the same pose share matrices and skinned vertices through pools addressed by
 * offset. beginFrame empties those pools and takes the camera that the levels of detail are chosen
 * by, so it has to run before the frame's first emit.
 */
#include "app/desktop/world/model_library.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "app/assets/gltf_model.h"

namespace garrison {

// The first match wins. The -1 for an unknown name can go straight into a Pose, where it selects
// the rest pose.
int ModelAsset::animation(std::string_view name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Flips x between model space and the world. emit and nodeMatrix both put it between the world
// matrix and the node's, so a point found through nodeMatrix matches the drawn model.
const glm::mat4& ModelLibrary::mirror() {
    static const glm::mat4 m = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return m;
}

ModelLibrary::ModelLibrary(GpuMeshes& meshes, std::string contentDir)
    : meshes_(meshes), contentDir_(std::move(contentDir)) {
    local_.reserve(256);
    global_.reserve(256);
    shared_.reserve(256);
    pool_.reserve(4096);
    jointPool_.reserve(4096);
    posedAt_.reserve(4096);
}

ModelLibrary::~ModelLibrary() = default;

// Tries the loaded models, then the remembered failures, then the disk. The library owns the asset
// behind a unique_ptr, so the returned pointer stays good while the map grows.
const ModelAsset* ModelLibrary::get(const std::string& file, std::string* error) {
    if (auto it = models_.find(file); it != models_.end())
        return it->second.get();
    // A file that failed is not read again. Its error is handed out once and later calls get an
    // empty one, so a caller asking every frame can report it a single time.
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

// Returns the same asset for the same name, empty the first time. It does not call finishModel,
// which fills the order that emit walks, so whoever fills the asset must do that.
ModelAsset& ModelLibrary::builtIn(const std::string& name) {
    std::string key = "\n" + name; // no file is called that
    auto& slot = models_[key];
    if (!slot) {
        slot = std::make_unique<ModelAsset>();
        slot->file = key;
    }
    return *slot;
}

void finishModel(ModelAsset& m) {
    // A lower level of detail standing outside the node tree takes its node's place in it.
    for (ModelNode& n : m.nodes)
        for (int lod : n.lods)
            if (lod >= 0 && static_cast<size_t>(lod) < m.nodes.size() &&
                m.nodes[static_cast<size_t>(lod)].parent < 0)
                m.nodes[static_cast<size_t>(lod)].parent = n.parent;
    m.order.clear();
    // Each pass places the nodes whose parent is already placed. With node 0 under node 1, the
    // first pass places 1, the second places 0, and the order is {1, 0}. Nodes whose parents form
    // a loop are never placed, and the limit on passes ends the search.
    std::vector<char> placed(m.nodes.size(), 0);
    // parents before children, however the file lists them
    for (size_t pass = 0; pass < m.nodes.size() && m.order.size() < m.nodes.size(); ++pass)
        for (size_t i = 0; i < m.nodes.size(); ++i) {
            int p = m.nodes[i].parent;
            if (!placed[i] && (p < 0 || placed[static_cast<size_t>(p)])) {
                placed[i] = 1;
                m.order.push_back(static_cast<int>(i));
            }
        }
    m.muzzle = -1;
    m.skinnedPrimitives = 0;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        ModelNode& n = m.nodes[i];
        // If several nodes have this name, the last one counts.
        if (n.name == "muzzle")
            m.muzzle = static_cast<int>(i);
        n.firstSkinned = -1;
        if (n.skin >= 0 && static_cast<size_t>(n.skin) < m.skins.size() && n.mesh >= 0 &&
            static_cast<size_t>(n.mesh) < m.meshes.size()) {
            // Gives each skinned node a run of slots, one per primitive: nodes with 2 and 3
            // primitives start at 0 and 2, and the total is 5. posedVertices_ finds its cached
            // vertices by these numbers.
            n.firstSkinned = m.skinnedPrimitives;
            m.skinnedPrimitives += static_cast<int>(m.meshes[static_cast<size_t>(n.mesh)].size());
        }
    }

    // bounds of the rest pose, from each mesh's own sphere placed by its node
    std::vector<glm::mat4> global(m.nodes.size(), glm::mat4(1.0f));
    // Starts inside out, so the first sphere sets both corners. If no mesh contributes, lo stays
    // above hi and the bounds are left as they were.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i : m.order) {
        const ModelNode& n = m.nodes[static_cast<size_t>(i)];
        glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) *
                          glm::mat4_cast(n.rotation) * glm::scale(glm::mat4(1.0f), n.scale);
        global[static_cast<size_t>(i)] =
            n.parent >= 0 ? global[static_cast<size_t>(n.parent)] * local : local;
        // Comes after the node's matrix is stored, because its children need that matrix even when
        // the node itself adds nothing to the bounds.
        if (n.lodOnly || n.mesh < 0 || static_cast<size_t>(n.mesh) >= m.meshes.size())
            continue;
        for (const GpuPrimitive* p : m.meshes[static_cast<size_t>(n.mesh)]) {
            // a skinned mesh is placed by its joints, near enough its rest pose in model space
            glm::mat4 g = n.skin >= 0 ? glm::mat4(1.0f) : global[static_cast<size_t>(i)];
            glm::vec3 c = glm::vec3(g * glm::vec4(p->boundsCentre, 1.0f));
            // The longest axis, so the scaled sphere still encloses a mesh stretched unevenly.
            float s = std::max({glm::length(glm::vec3(g[0])), glm::length(glm::vec3(g[1])),
                                glm::length(glm::vec3(g[2]))});
            lo = glm::min(lo, c - glm::vec3(p->boundsRadius * s));
            hi = glm::max(hi, c + glm::vec3(p->boundsRadius * s));
        }
    }
    if (lo.x <= hi.x) {
        m.boundsCentre = (lo + hi) * 0.5f;
        m.boundsRadius = glm::length(hi - lo) * 0.5f;
    }
}

namespace {

// The channel's value at time t. Before the first key and after the last one, the end value holds.
glm::vec4 sample(const ModelChannel& c, float t) {
    const auto& ts = c.times;
    if (ts.empty())
        return glm::vec4(0.0f);
    if (t <= ts.front() || ts.size() == 1)
        return c.values.front();
    if (t >= ts.back())
        return c.values[ts.size() - 1];
    // The first key later than t. The returns above guarantee a key on either side: with keys at
    // 0, 0.5 and 1 and t = 0.5, k is 2, a is 1 and u is 0.
    size_t k = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
    size_t a = k - 1;
    if (c.step)
        return c.values[a];
    // The floor avoids a division by zero between keys that share a time.
    float u = (t - ts[a]) / std::max(ts[k] - ts[a], 1e-6f);
    // Keys hold x, y, z, w while glm's constructor takes w first, hence the reordering. Slerp
    // keeps the result a rotation, which mixing the components would not.
    if (c.path == ModelChannel::kRotation) {
        glm::quat qa(c.values[a].w, c.values[a].x, c.values[a].y, c.values[a].z);
        glm::quat qb(c.values[k].w, c.values[k].x, c.values[k].y, c.values[k].z);
        glm::quat q = glm::slerp(qa, qb, u);
        return glm::vec4(q.x, q.y, q.z, q.w);
    }
    return glm::mix(c.values[a], c.values[k], u);
}

} // namespace

// Both the posing and emit's sharing key use this, so they agree on where a pose is. For a clip of
// 1 s, a time of 2.5 becomes 0.5 when looping and 1.0 when not; negative times become 0.
float animationTime(const ModelAsset& m, const Pose& pose) {
    if (pose.animation < 0 || static_cast<size_t>(pose.animation) >= m.animations.size())
        return 0.0f;
    const float duration = m.animations[static_cast<size_t>(pose.animation)].duration;
    // fmod by zero would give NaN, so a clip without length passes the time through.
    if (duration <= 0)
        return pose.time;
    return pose.loop ? std::fmod(std::max(pose.time, 0.0f), duration)
                     : std::clamp(pose.time, 0.0f, duration);
}

// Leaves its result in local_ and global_, which the next call overwrites; emit therefore copies
// global_ into the frame's pool straight away.
void ModelLibrary::pose_(const ModelAsset& m, const Pose& pose) {
    size_t n = m.nodes.size();
    local_.resize(n);
    global_.resize(n);
    // start from the rest pose, then let the animation's channels override what they drive
    thread_local std::vector<glm::vec3> t, s;
    // Kept between calls to reuse the memory. Every element is rewritten from the rest pose below,
    // so nothing carries over from the previous model.
    thread_local std::vector<glm::quat> r;
    t.resize(n);
    s.resize(n);
    r.resize(n);
    for (size_t i = 0; i < n; ++i) {
        t[i] = m.nodes[i].translation;
        r[i] = m.nodes[i].rotation;
        s[i] = m.nodes[i].scale;
    }
    if (pose.animation >= 0 && static_cast<size_t>(pose.animation) < m.animations.size()) {
        const ModelAnimation& a = m.animations[static_cast<size_t>(pose.animation)];
        const float time = animationTime(m, pose);
        for (const ModelChannel& c : a.channels) {
            if (c.node < 0 || static_cast<size_t>(c.node) >= n)
                continue;
            glm::vec4 v = sample(c, time);
            auto i = static_cast<size_t>(c.node);
            if (c.path == ModelChannel::kTranslation)
                t[i] = glm::vec3(v);
            else if (c.path == ModelChannel::kScale)
                s[i] = glm::vec3(v);
            else
                r[i] = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        }
    }
    // Parents come first in this order, so global_[p] already belongs to this pose when a child
    // reads it.
    for (int idx : m.order) {
        auto i = static_cast<size_t>(idx);
        local_[i] = glm::translate(glm::mat4(1.0f), t[i]) * glm::mat4_cast(r[i]) *
                    glm::scale(glm::mat4(1.0f), s[i]);
        int p = m.nodes[i].parent;
        global_[i] = p >= 0 ? global_[static_cast<size_t>(p)] * local_[i] : local_[i];
    }
}

// posedAt_ remembers positions in the caller's `posed` vector, so that vector has to be emptied
// for the new frame as well.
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
    // Appends two entries per vertex, position then normal, which is why the callers halve the
    // size of `posed` to count vertices.
    for (const MeshVertex& v : rest) {
        glm::mat4 m(0.0f);
        for (int k = 0; k < 4; ++k) {
            const float w = v.weights[k];
            // Joint numbers are stored as floats; adding a half before the cast rounds to the
            // nearest.
            const auto j = static_cast<size_t>(v.joints[k] + 0.5f);
            if (w != 0.0f && j < jointCount)
                m += joints[j] * w;
        }
        out.push_back(m * glm::vec4(v.position, 1.0f));
        out.push_back(glm::vec4(glm::mat3(m) * v.normal, 0.0f));
    }
}

} // namespace

// Returns the index of the primitive's first vertex in `posed`, skinning it on the first request
// for this pose. -1 means it would exceed the limit; the slot then stays unset, and a smaller
// primitive may still fit.
long ModelLibrary::posedVertices_(const SharedPose& s, const ModelNode& node, size_t k,
                                  const GpuPrimitive& p, std::vector<glm::vec4>& posed) {
    long& at = posedAt_[s.skinned + static_cast<size_t>(node.firstSkinned) + k];
    if (at >= 0)
        return at;
    if (posed.size() / 2 + p.rest.size() > kMaxPosedVertices)
        return -1;
    // The joint matrices of all the model's skins lie end to end. With skins of 20 and 15 joints,
    // skin 1 starts 20 after the pose's first.
    size_t first = s.joints;
    for (int i = 0; i < node.skin; ++i)
        first += s.model->skins[static_cast<size_t>(i)].joints.size();
    // Read before the vertices are appended, while the size still marks where they will begin.
    at = static_cast<long>(posed.size() / 2);
    skinVertices(p.rest, jointPool_.data() + first,
                 s.model->skins[static_cast<size_t>(node.skin)].joints.size(), posed);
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
        // Offsets and not pointers, because the pools may move when a later pose makes them grow.
        p.nodes = pool_.size();
        pool_.insert(pool_.end(), global_.begin(), global_.end());
        p.joints = jointPool_.size();
        for (const ModelSkin& skin : m.skins)
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                int jn = skin.joints[j];
                glm::mat4 g = jn >= 0 && static_cast<size_t>(jn) < global_.size()
                                  ? global_[static_cast<size_t>(jn)]
                                  : glm::mat4(1.0f);
                // The inverse bind matrix takes a rest vertex into the joint's space and the
                // joint's matrix brings it back posed. A missing one counts as identity.
                jointPool_.push_back(
                    g * (j < skin.inverseBind.size() ? skin.inverseBind[j] : glm::mat4(1.0f)));
            }
        p.skinned = posedAt_.size();
        posedAt_.resize(posedAt_.size() + static_cast<size_t>(m.skinnedPrimitives), -1);
        shared_.push_back(p);
        // Taken after the push, which may move the array. Nothing else is added to shared_ during
        // this call, so the pointer holds until the end.
        shared = &shared_.back();
    }
    glm::mat4 placed = world * mirror();
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                            glm::length(glm::vec3(world[2]))});
    // one sphere for the whole model: animation moves limbs, not the model's footprint
    glm::vec3 centre = glm::vec3(placed * glm::vec4(m.boundsCentre, 1.0f));
    // The margin leaves room for limbs that swing beyond the rest pose: a radius of 1 at scale 1
    // becomes 1.3.
    float radius = m.boundsRadius * scale * 1.25f + 0.05f;
    // the share of the screen's height the model takes, for its levels of detail
    float distance = std::max(glm::length(centre - eye_), 1e-3f);
    float size = m.sizeRadius > 0 ? m.sizeRadius : m.boundsRadius;
    // Radius over half the height visible at that distance: radius 1 at distance 10 with a 90
    // degree view gives 1 / (10 * 1) = 0.1. The floor on the distance covers a camera at the
    // model's centre.
    float coverage = size * scale / (distance * tanHalfFov_);
    for (int idx : m.order) {
        const ModelNode& node = m.nodes[static_cast<size_t>(idx)];
        // These nodes are reached only through the `lods` of the node they stand in for; drawing
        // them here would show two levels at once.
        if (node.lodOnly)
            continue;
        if (node.lods.empty()) {
            emitNode_(*shared, idx, placed, tint, glow, centre, radius, kBothPasses, out, posed);
            continue;
        }
        // The next level down casts the shadow: the sun's map is too coarse to show more, and
        // a shape close to the one drawn keeps the model from shading itself where they differ.
        const int level = lodLevel(node.lods.size(), node.lodCoverage, coverage);
        // No level was chosen, so the node is left out of the view and the shadow alike.
        if (level < 0)
            continue;
        auto levelNode = [&](size_t l) { return l == 0 ? idx : node.lods[l - 1]; };
        const auto l = static_cast<size_t>(level);
        // With two lower levels, level 0 is drawn while lods[0] casts the shadow. At level 2 there
        // is nothing coarser, so lods[1] does both and a single item serves both passes.
        const int drawn = levelNode(l), caster = levelNode(std::min(l + 1, node.lods.size()));
        if (drawn == caster) {
            emitNode_(*shared, drawn, placed, tint, glow, centre, radius, kBothPasses, out, posed);
        } else {
            emitNode_(*shared, drawn, placed, tint, glow, centre, radius, kViewPass, out, posed);
            emitNode_(*shared, caster, placed, tint, glow, centre, radius, kShadowPass, out,
                      posed);
        }
    }
}

void ModelLibrary::emitNode_(const SharedPose& s, int idx, const glm::mat4& placed,
                             const glm::vec4& tint, float glow, const glm::vec3& centre,
                             float radius, uint8_t passes, std::vector<DrawItem>& out,
                             std::vector<glm::vec4>& posed) {
    const ModelAsset& m = *s.model;
    // The index may come from a `lods` list, which finishModel does not clean of numbers outside
    // the node array.
    if (idx < 0 || static_cast<size_t>(idx) >= m.nodes.size())
        return;
    const ModelNode& node = m.nodes[static_cast<size_t>(idx)];
    if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= m.meshes.size())
        return;
    const bool skinned = node.firstSkinned >= 0;
    const glm::mat4& nodeWorld = pool_[s.nodes + static_cast<size_t>(idx)];
    const auto& primitives = m.meshes[static_cast<size_t>(node.mesh)];
    for (size_t k = 0; k < primitives.size(); ++k) {
        const GpuPrimitive* p = primitives[k];
        // a skinned primitive drawn without its joints has no pose to draw
        if (!skinned && p->skinned)
            continue;
        DrawItem d;
        d.primitive = p;
        // Joint matrices already carry skinned vertices into model space, so applying the node's
        // own matrix too would move them twice.
        d.model = skinned ? placed : placed * nodeWorld;
        d.tint = tint;
        d.glow = glow;
        d.centre = centre;
        d.radius = radius;
        d.passes = passes;
        if (p->skinned) {
            // When the frame's limit on posed vertices is reached, this primitive is skipped and
            // the rest of the model is still tried.
            long at = posedVertices_(s, node, k, *p, posed);
            if (at < 0)
                continue;
            d.posedBase = static_cast<float>(at);
        }
        out.push_back(d);
    }
}

// Works the pose out afresh in the scratch matrices and leaves the frame's shared poses alone. The
// result includes the mirror, except for a node out of range, where the plain world matrix comes
// back.
glm::mat4 ModelLibrary::nodeMatrix(const ModelAsset& m, const glm::mat4& world, const Pose& pose,
                                   int node) {
    pose_(m, pose);
    if (node < 0 || static_cast<size_t>(node) >= global_.size())
        return world;
    return world * mirror() * global_[static_cast<size_t>(node)];
}

} // namespace garrison

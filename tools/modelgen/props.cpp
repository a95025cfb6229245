// Cover and clutter of the war zone, and the level's pick-ups. Origins on the ground at the
// footprint's centre, fronts along +Z.
#include <cmath>

#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

Model single(const std::string& name, const std::function<void(Model&, Mesh&)>& build) {
    Model m;
    const int n = m.node(name);
    Mesh mesh;
    build(m, mesh);
    m.nodes[static_cast<size_t>(n)].mesh = std::move(mesh);
    return m;
}

// A wooden crate, 1 m a side, planks framing each face.
Model crate() {
    return single("crate", [](Model& m, Mesh& mesh) {
        const int w = m.material(P::wood), d = m.material(P::woodDark);
        box(mesh, w, Frame::at({0, 0.5f, 0}), {0.96f, 0.96f, 0.96f});
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) // the corner posts
                box(mesh, d, Frame::at({sx * 0.46f, 0.5f, sz * 0.46f}), {0.1f, 1.0f, 0.1f});
        for (float y : {0.05f, 0.95f}) {
            for (float s : {-1.0f, 1.0f}) {
                box(mesh, d, Frame::at({0, y, s * 0.46f}), {1.0f, 0.1f, 0.1f});
                box(mesh, d, Frame::at({s * 0.46f, y, 0}), {0.1f, 0.1f, 1.0f});
            }
        }
        // a diagonal brace across the front and the back
        for (float s : {-1.0f, 1.0f})
            box(mesh, d, Frame::at({0, 0.5f, s * 0.49f}).turned(45, {0, 0, 1}), {1.2f, 0.09f, 0.04f});
    });
}

} // namespace

std::vector<Entry> propModels() {
    return {
        {"props/crate.glb", crate},
    };
}

} // namespace modelgen

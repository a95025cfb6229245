// The thirteen garage guns and the level's two spare sidearms. Each is held at its grip (the
// origin), the barrel along +Z, with an empty node "muzzle" where shots leave. Silhouettes differ
// in length, height, stock, magazine and sights so that a player tells them apart at a glance.
#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

struct Gun {
    Model model;
    int body;
    Mesh& mesh() { return model.nodes[static_cast<size_t>(body)].mesh; }
    int mat(const Material& m) { return model.material(m); }

    Gun() { body = model.node("gun"); }

    void muzzle(float y, float z) {
        model.node("muzzle", body, {0.0f, y, z});
    }
    // a box from z0 to z1 (centre height y, size w x h)
    void slab(const Material& m, float y, float z0, float z1, float w, float h) {
        box(mesh(), mat(m), Frame::at({0.0f, y, (z0 + z1) * 0.5f}), {w, h, z1 - z0});
    }
    void barrel(const Material& m, float y, float z0, float z1, float r, int sides = 8) {
        tube(mesh(), mat(m), Frame::at({0.0f, y, z0}), r, r, z1 - z0, sides);
    }
    // the hand's grip, hanging down and raked back from the origin
    void grip(const Material& m, float length = 0.11f, float rake = 18.0f) {
        box(mesh(), mat(m), Frame::at({0, 0, 0}).turned(rake, {1, 0, 0}).moved({0, -length * 0.5f + 0.02f, 0}),
            {0.032f, length, 0.045f});
    }
    void magazine(const Material& m, float z, float length, float depth, float rake = 8.0f,
                  float w = 0.03f) {
        box(mesh(), mat(m), Frame::at({0, 0.0f, z}).turned(rake, {1, 0, 0}).moved({0, -length * 0.5f, 0}),
            {w, length, depth});
    }
    void triggerGuard(const Material& m, float z0, float z1) {
        box(mesh(), mat(m), Frame::at({0, -0.035f, (z0 + z1) * 0.5f}), {0.01f, 0.008f, z1 - z0});
        box(mesh(), mat(m), Frame::at({0, -0.017f, z1}), {0.01f, 0.04f, 0.008f});
    }
    // a stock behind the grip, from z0 back to z1 (z1 < z0), top at y
    void stock(const Material& m, float y, float z0, float z1, float h0, float h1, float w = 0.04f) {
        const int k = mat(m);
        const float len = z0 - z1;
        box(mesh(), k, Frame::at({0, y - h0 * 0.5f, z0 - len * 0.5f}), {w, h0 * 0.6f, len});
        box(mesh(), k, Frame::at({0, y - h1 * 0.5f, z1 + 0.02f}), {w, h1, 0.04f});
        wedge(mesh(), k, Frame::at({0, y - (h0 + h1) * 0.3f, z1 + len * 0.3f}).turned(180, {0, 1, 0}),
              {w * 0.9f, (h0 + h1) * 0.45f, len * 0.55f}, 0.6f);
    }
    void scope(float y, float z0, float z1, float r) {
        const int k = mat(P::blackened);
        tube(mesh(), k, Frame::at({0, y, z0}), r * 1.3f, r, 0.05f, 10);
        tube(mesh(), k, Frame::at({0, y, z0 + 0.05f}), r, r, z1 - z0 - 0.1f, 10);
        tube(mesh(), k, Frame::at({0, y, z1 - 0.05f}), r, r * 1.4f, 0.05f, 10);
        tube(mesh(), mat(P::scopeGlass), Frame::at({0, y, z1}), r * 1.3f, r * 1.3f, 0.004f, 10);
        box(mesh(), k, Frame::at({0, y - r - 0.01f, z0 + 0.06f}), {0.02f, 0.03f, 0.02f});
        box(mesh(), k, Frame::at({0, y - r - 0.01f, z1 - 0.06f}), {0.02f, 0.03f, 0.02f});
    }
    void sight(float y, float z) { box(mesh(), mat(P::blackened), Frame::at({0, y, z}), {0.008f, 0.014f, 0.01f}); }
};

// 0: Service pistol. A short slide over a raked grip.
Model servicePistol() {
    Gun g;
    g.slab(P::gunmetal, 0.045f, -0.04f, 0.17f, 0.03f, 0.034f);
    g.slab(P::polymer, 0.018f, -0.02f, 0.15f, 0.028f, 0.02f);
    g.barrel(P::blackened, 0.05f, 0.17f, 0.178f, 0.007f);
    g.grip(P::polymer, 0.11f, 16.0f);
    g.triggerGuard(P::polymer, 0.01f, 0.06f);
    g.sight(0.068f, 0.15f);
    g.sight(0.068f, -0.03f);
    g.muzzle(0.05f, 0.178f);
    return std::move(g.model);
}

} // namespace

std::vector<Entry> gunModels() {
    return {
        {"guns/service_pistol.glb", servicePistol},
    };
}

} // namespace modelgen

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

    void muzzle(float y, float z) { model.node("muzzle", body, {0.0f, y, z}); }
    // where the other hand holds the gun, when not under the fore-end half way to the muzzle
    void support(float y, float z) { model.node("support", body, {0.0f, y, z}); }
    // a box from z0 to z1 (centre height y, size w x h)
    void slab(const Material& m, float y, float z0, float z1, float w, float h) {
        box(mesh(), mat(m), Frame::at({0.0f, y, (z0 + z1) * 0.5f}), {w, h, z1 - z0});
    }
    void barrel(const Material& m, float y, float z0, float z1, float r, int sides = 8) {
        tube(mesh(), mat(m), Frame::at({0.0f, y, z0}), r, r, z1 - z0, sides);
    }
    // the hand's grip, hanging down and raked back from the origin
    void grip(const Material& m, float length = 0.11f, float rake = 18.0f) {
        box(mesh(), mat(m),
            Frame::at({0, 0, 0}).turned(rake, {1, 0, 0}).moved({0, -length * 0.5f + 0.02f, 0}),
            {0.032f, length, 0.045f});
    }
    void magazine(const Material& m, float z, float length, float depth, float rake = 8.0f,
                  float w = 0.03f) {
        // a positive rake leans the magazine's foot forward, towards the muzzle
        box(mesh(), mat(m),
            Frame::at({0, 0.0f, z}).turned(-rake, {1, 0, 0}).moved({0, -length * 0.5f, 0}),
            {w, length, depth});
    }
    void triggerGuard(const Material& m, float z0, float z1) {
        box(mesh(), mat(m), Frame::at({0, -0.035f, (z0 + z1) * 0.5f}), {0.01f, 0.008f, z1 - z0});
        box(mesh(), mat(m), Frame::at({0, -0.017f, z1}), {0.01f, 0.04f, 0.008f});
    }
    // a stock behind the grip, from z0 back to z1 (z1 < z0), top at y
    void stock(const Material& m, float y, float z0, float z1, float h0, float h1,
               float w = 0.04f) {
        const int k = mat(m);
        const float len = z0 - z1;
        box(mesh(), k, Frame::at({0, y - h0 * 0.5f, z0 - len * 0.5f}), {w, h0 * 0.6f, len});
        box(mesh(), k, Frame::at({0, y - h1 * 0.5f, z1 + 0.02f}), {w, h1, 0.04f});
        wedge(mesh(), k,
              Frame::at({0, y - (h0 + h1) * 0.3f, z1 + len * 0.3f}).turned(180, {0, 1, 0}),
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
    void sight(float y, float z) {
        box(mesh(), mat(P::blackened), Frame::at({0, y, z}), {0.008f, 0.014f, 0.01f});
    }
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

// 1: Revolver. A fat six-sided drum ahead of a wooden, curved grip; a long round barrel.
Model revolver() {
    Gun g;
    g.slab(P::steel, 0.035f, -0.035f, 0.05f, 0.03f, 0.05f); // frame
    tube(g.mesh(), g.mat(P::steel), Frame::at({0, 0.04f, 0.0f}), 0.032f, 0.032f, 0.055f, 6);
    g.barrel(P::steel, 0.05f, 0.055f, 0.22f, 0.011f, 8);
    g.slab(P::steel, 0.036f, 0.055f, 0.2f, 0.012f, 0.01f); // ejector rod housing
    g.sight(0.066f, 0.21f);
    box(g.mesh(), g.mat(P::steel), Frame::at({0, 0.07f, -0.04f}).turned(-30, {1, 0, 0}),
        {0.012f, 0.03f, 0.012f}); // hammer
    box(g.mesh(), g.mat(P::wood),
        Frame::at({0, -0.01f, -0.02f}).turned(28, {1, 0, 0}).moved({0, -0.04f, 0}),
        {0.034f, 0.1f, 0.04f});
    box(g.mesh(), g.mat(P::wood), Frame::at({0, -0.08f, -0.06f}).turned(45, {1, 0, 0}),
        {0.036f, 0.035f, 0.04f});
    g.triggerGuard(P::steel, 0.0f, 0.04f);
    g.muzzle(0.05f, 0.22f);
    return std::move(g.model);
}

// 2: Compact SMG. A short box with a long straight magazine in front of the grip and a folded
// wire stock along its left side.
Model compactSmg() {
    Gun g;
    g.slab(P::gunmetal, 0.04f, -0.08f, 0.2f, 0.04f, 0.055f);
    g.barrel(P::blackened, 0.045f, 0.2f, 0.27f, 0.01f);
    g.grip(P::polymer, 0.1f, 12.0f);
    g.magazine(P::blackened, 0.085f, 0.2f, 0.03f, 2.0f, 0.028f);
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    box(g.mesh(), g.mat(P::steel), Frame::at({0.028f, 0.03f, -0.04f}), {0.008f, 0.01f, 0.2f});
    box(g.mesh(), g.mat(P::steel), Frame::at({0.028f, 0.0f, -0.14f}), {0.008f, 0.06f, 0.01f});
    g.sight(0.075f, 0.18f);
    g.sight(0.075f, -0.06f);
    g.muzzle(0.045f, 0.27f);
    return std::move(g.model);
}

// 3: Carbine. A medium rifle: ribbed handguard, curved magazine, sliding tube stock, carry
// handle sight.
Model carbine() {
    Gun g;
    g.slab(P::gunmetal, 0.04f, -0.1f, 0.2f, 0.045f, 0.06f);
    g.slab(P::polymer, 0.045f, 0.2f, 0.4f, 0.05f, 0.055f);
    g.barrel(P::blackened, 0.045f, 0.4f, 0.56f, 0.009f);
    g.barrel(P::blackened, 0.045f, 0.53f, 0.57f, 0.013f, 6); // flash hider
    g.grip(P::polymer, 0.1f, 18.0f);
    g.magazine(P::gunmetal, 0.08f, 0.13f, 0.055f, 12.0f);
    g.magazine(P::gunmetal, 0.1f, 0.07f, 0.05f, 25.0f); // the curve
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.045f, -0.2f}), {0.02f, 0.02f, 0.2f});
    box(g.mesh(), g.mat(P::polymer), Frame::at({0, 0.02f, -0.3f}), {0.04f, 0.1f, 0.07f});
    box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.095f, 0.03f}),
        {0.02f, 0.02f, 0.15f}); // carry handle
    box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.08f, 0.38f}),
        {0.01f, 0.05f, 0.01f}); // front post
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.045f, 0.57f);
    return std::move(g.model);
}

// 4: Pump shotgun. The longest plain barrel, a tube magazine under it with a wooden pump, and a
// full wooden stock; no box magazine.
Model pumpShotgun() {
    Gun g;
    g.slab(P::gunmetal, 0.04f, -0.06f, 0.18f, 0.045f, 0.06f);
    g.barrel(P::gunmetal, 0.055f, 0.18f, 0.75f, 0.014f);
    g.barrel(P::gunmetal, 0.025f, 0.18f, 0.68f, 0.012f);
    g.slab(P::wood, 0.028f, 0.3f, 0.48f, 0.05f, 0.045f); // the pump
    g.grip(P::wood, 0.09f, 24.0f);
    g.stock(P::wood, 0.06f, -0.06f, -0.42f, 0.06f, 0.13f, 0.042f);
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    box(g.mesh(), g.mat(P::brass), Frame::at({0, 0.068f, 0.73f}), {0.008f, 0.008f, 0.008f}); // bead
    g.muzzle(0.055f, 0.75f);
    return std::move(g.model);
}

// 5: Assault rifle. Wooden furniture, a deep banana magazine, a gas tube over the barrel.
Model assaultRifle() {
    Gun g;
    g.slab(P::gunmetal, 0.04f, -0.12f, 0.2f, 0.045f, 0.065f);
    g.slab(P::wood, 0.038f, 0.2f, 0.42f, 0.05f, 0.05f);
    g.barrel(P::gunmetal, 0.075f, 0.2f, 0.44f, 0.01f); // gas tube
    g.barrel(P::blackened, 0.04f, 0.42f, 0.64f, 0.009f);
    g.barrel(P::blackened, 0.04f, 0.6f, 0.66f, 0.014f, 6);
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.07f, 0.6f}),
        {0.01f, 0.05f, 0.015f}); // front sight
    g.grip(P::wood, 0.1f, 20.0f);
    // the banana: three segments, each raked more than the last
    box(g.mesh(), g.mat(P::rust),
        Frame::at({0, 0.0f, 0.08f}).turned(-10, {1, 0, 0}).moved({0, -0.05f, 0}),
        {0.03f, 0.1f, 0.055f});
    box(g.mesh(), g.mat(P::rust),
        Frame::at({0, -0.098f, 0.097f}).turned(-28, {1, 0, 0}).moved({0, -0.045f, 0}),
        {0.03f, 0.09f, 0.05f});
    box(g.mesh(), g.mat(P::rust),
        Frame::at({0, -0.177f, 0.139f}).turned(-45, {1, 0, 0}).moved({0, -0.035f, 0}),
        {0.03f, 0.07f, 0.045f});
    g.stock(P::wood, 0.05f, -0.12f, -0.5f, 0.06f, 0.12f, 0.04f);
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.04f, 0.66f);
    return std::move(g.model);
}

// 6: Bullpup rifle. The magazine sits behind the grip and the butt is the body itself: a short
// slab with a long barrel and a raised optic.
Model bullpupRifle() {
    Gun g;
    g.slab(P::olive, 0.05f, -0.38f, 0.16f, 0.055f, 0.1f);
    g.slab(P::olive, 0.01f, -0.4f, -0.28f, 0.05f, 0.16f); // butt pad
    g.barrel(P::blackened, 0.06f, 0.16f, 0.46f, 0.01f);
    g.barrel(P::blackened, 0.06f, 0.42f, 0.47f, 0.014f, 6);
    g.grip(P::polymer, 0.1f, 12.0f);
    box(g.mesh(), g.mat(P::polymer), Frame::at({0, -0.02f, 0.07f}),
        {0.05f, 0.05f, 0.07f}); // trigger guard block
    g.magazine(P::blackened, -0.17f, 0.14f, 0.05f, 10.0f);
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.12f, -0.06f}),
        {0.02f, 0.04f, 0.04f}); // optic mount
    g.scope(0.155f, -0.12f, 0.04f, 0.02f);
    g.muzzle(0.06f, 0.47f);
    return std::move(g.model);
}

// 7: Auto shotgun. A heavy box with a drum magazine under it, a thick shrouded barrel and a
// polymer stock.
Model autoShotgun() {
    Gun g;
    g.slab(P::blackened, 0.045f, -0.1f, 0.28f, 0.055f, 0.08f);
    g.slab(P::gunmetal, 0.05f, 0.28f, 0.52f, 0.045f, 0.05f); // shroud
    g.barrel(P::blackened, 0.05f, 0.52f, 0.6f, 0.018f, 8);
    tube(g.mesh(), g.mat(P::gunmetal), Frame::at({-0.03f, -0.06f, 0.12f}).turned(90, {0, 1, 0}),
         0.07f, 0.07f, 0.06f, 10); // drum
    g.grip(P::polymer, 0.1f, 15.0f);
    g.stock(P::polymer, 0.06f, -0.1f, -0.42f, 0.07f, 0.14f, 0.045f);
    g.triggerGuard(P::blackened, 0.0f, 0.05f);
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.1f, 0.1f}), {0.02f, 0.02f, 0.26f}); // rail
    g.muzzle(0.05f, 0.6f);
    return std::move(g.model);
}

// 8: Battle rifle. Long and straight: a deep box magazine, a long olive handguard, a fixed
// stock.
Model battleRifle() {
    Gun g;
    g.slab(P::gunmetal, 0.04f, -0.14f, 0.22f, 0.048f, 0.07f);
    g.slab(P::oliveDark, 0.04f, 0.22f, 0.55f, 0.055f, 0.06f);
    g.barrel(P::blackened, 0.04f, 0.55f, 0.78f, 0.011f);
    g.barrel(P::blackened, 0.04f, 0.74f, 0.8f, 0.016f, 6);
    g.grip(P::polymer, 0.11f, 18.0f);
    g.magazine(P::blackened, 0.09f, 0.14f, 0.06f, 4.0f, 0.034f);
    g.stock(P::oliveDark, 0.06f, -0.14f, -0.52f, 0.07f, 0.13f, 0.045f);
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.09f, 0.53f}), {0.01f, 0.05f, 0.015f});
    box(g.mesh(), g.mat(P::blackened), Frame::at({0, 0.09f, -0.1f}), {0.02f, 0.03f, 0.03f});
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.04f, 0.8f);
    return std::move(g.model);
}

// 9: Marksman rifle. A long slim barrel, a short magazine, a mid-size scope and a skeleton
// stock with an open frame.
Model marksmanRifle() {
    Gun g;
    g.slab(P::sandDark, 0.04f, -0.12f, 0.22f, 0.045f, 0.06f);
    g.slab(P::sandDark, 0.045f, 0.22f, 0.5f, 0.045f, 0.05f);
    g.barrel(P::blackened, 0.045f, 0.5f, 0.86f, 0.009f);
    g.barrel(P::blackened, 0.045f, 0.82f, 0.88f, 0.013f, 8);
    g.grip(P::polymer, 0.1f, 20.0f);
    g.magazine(P::blackened, 0.09f, 0.09f, 0.05f, 6.0f);
    g.scope(0.115f, -0.05f, 0.22f, 0.022f);
    const int k = g.mat(P::sandDark); // skeleton stock: top bar, bottom bar, butt
    box(g.mesh(), k, Frame::at({0, 0.055f, -0.3f}), {0.03f, 0.025f, 0.36f});
    box(g.mesh(), k, Frame::at({0, -0.04f, -0.32f}).turned(-12, {1, 0, 0}), {0.03f, 0.02f, 0.3f});
    box(g.mesh(), k, Frame::at({0, 0.0f, -0.48f}), {0.04f, 0.14f, 0.04f});
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.045f, 0.88f);
    return std::move(g.model);
}

// 10: Light machine gun. A big receiver with a hundred-round box on its side, a heavy
// perforated barrel shroud, a carry handle and a folded-down bipod.
Model lightMachineGun() {
    Gun g;
    g.slab(P::gunmetal, 0.05f, -0.16f, 0.3f, 0.07f, 0.1f);
    g.slab(P::blackened, 0.055f, 0.3f, 0.62f, 0.045f, 0.045f);
    for (float z = 0.34f; z < 0.6f; z += 0.06f) // cooling holes read as ribs
        box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.055f, z}), {0.05f, 0.05f, 0.015f});
    g.barrel(P::blackened, 0.055f, 0.62f, 0.9f, 0.014f);
    g.barrel(P::blackened, 0.055f, 0.86f, 0.92f, 0.02f, 6);
    box(g.mesh(), g.mat(P::olive), Frame::at({0.06f, -0.02f, 0.12f}),
        {0.08f, 0.12f, 0.14f}); // ammo box
    box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.135f, 0.16f}),
        {0.02f, 0.02f, 0.14f}); // handle
    box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.115f, 0.1f}), {0.015f, 0.03f, 0.015f});
    box(g.mesh(), g.mat(P::gunmetal), Frame::at({0, 0.115f, 0.22f}), {0.015f, 0.03f, 0.015f});
    for (float sx : {-1.0f, 1.0f}) // bipod legs
        box(g.mesh(), g.mat(P::steel),
            Frame::at({sx * 0.02f, 0.03f, 0.8f})
                .turned(sx * 12.0f, {0, 0, 1})
                .moved({0, -0.11f, 0}),
            {0.012f, 0.22f, 0.012f});
    g.grip(P::polymer, 0.11f, 16.0f);
    g.stock(P::polymer, 0.07f, -0.16f, -0.5f, 0.08f, 0.14f, 0.05f);
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.055f, 0.92f);
    return std::move(g.model);
}

// 11: Sniper rifle. The longest of all: a fluted barrel with a muzzle brake, a big scope, a
// bolt handle, a thumbhole stock and a bipod.
Model sniperRifle() {
    Gun g;
    g.slab(P::olive, 0.04f, -0.1f, 0.3f, 0.05f, 0.06f);
    g.slab(P::olive, 0.02f, 0.3f, 0.55f, 0.05f, 0.04f); // forend
    g.barrel(P::blackened, 0.045f, 0.3f, 1.05f, 0.011f);
    g.slab(P::blackened, 0.045f, 1.03f, 1.1f, 0.04f, 0.025f); // brake
    g.scope(0.12f, -0.04f, 0.3f, 0.028f);
    box(g.mesh(), g.mat(P::steel), Frame::at({-0.04f, 0.05f, 0.0f}), {0.05f, 0.01f, 0.01f}); // bolt
    box(g.mesh(), g.mat(P::steel), Frame::at({-0.065f, 0.05f, 0.0f}), {0.015f, 0.015f, 0.015f});
    g.magazine(P::blackened, 0.1f, 0.06f, 0.05f, 0.0f);
    g.grip(P::olive, 0.1f, 10.0f);
    const int k = g.mat(P::olive); // thumbhole stock
    box(g.mesh(), k, Frame::at({0, 0.05f, -0.3f}), {0.045f, 0.035f, 0.42f});
    box(g.mesh(), k, Frame::at({0, -0.07f, -0.28f}).turned(-8, {1, 0, 0}), {0.045f, 0.03f, 0.34f});
    box(g.mesh(), k, Frame::at({0, -0.01f, -0.5f}), {0.05f, 0.16f, 0.05f});
    for (float sx : {-1.0f, 1.0f})
        box(g.mesh(), g.mat(P::steel),
            Frame::at({sx * 0.025f, 0.0f, 0.5f})
                .turned(sx * 18.0f, {0, 0, 1})
                .moved({0, -0.12f, 0}),
            {0.012f, 0.24f, 0.012f});
    g.triggerGuard(P::gunmetal, 0.0f, 0.05f);
    g.muzzle(0.045f, 1.1f);
    return std::move(g.model);
}

// 12: Rocket launcher. A wide tube carried over the shoulder with a finned rocket's warhead
// showing at the front, a boxy sight on the left and two grips under it.
Model rocketLauncher() {
    Gun g;
    const float y = 0.11f;
    tube(g.mesh(), g.mat(P::olive), Frame::at({0, y, -0.55f}), 0.06f, 0.06f, 1.05f, 10);
    tube(g.mesh(), g.mat(P::oliveDark), Frame::at({0, y, -0.62f}), 0.075f, 0.06f, 0.07f,
         10); // flared back
    tube(g.mesh(), g.mat(P::oliveDark), Frame::at({0, y, 0.45f}), 0.068f, 0.068f, 0.06f, 10);
    tube(g.mesh(), g.mat(P::rust), Frame::at({0, y, 0.51f}), 0.05f, 0.0f, 0.2f, 8); // warhead
    box(g.mesh(), g.mat(P::blackened), Frame::at({-0.085f, y + 0.04f, 0.1f}),
        {0.04f, 0.06f, 0.12f});
    g.grip(P::polymer, 0.1f, 10.0f);
    box(g.mesh(), g.mat(P::polymer), Frame::at({0, y - 0.07f, 0.0f}), {0.04f, 0.04f, 0.1f});
    box(g.mesh(), g.mat(P::polymer), Frame::at({0, y - 0.1f, 0.3f}), {0.035f, 0.12f, 0.04f});
    g.triggerGuard(P::blackened, 0.0f, 0.05f);
    g.muzzle(y, 0.71f);
    g.support(y - 0.12f, 0.3f); // round the foregrip below the tube
    return std::move(g.model);
}
} // namespace

std::vector<Entry> gunModels() {
    return {
        {"guns/service_pistol.glb", servicePistol},
        {"guns/revolver.glb", revolver},
        {"guns/compact_smg.glb", compactSmg},
        {"guns/carbine.glb", carbine},
        {"guns/pump_shotgun.glb", pumpShotgun},
        {"guns/assault_rifle.glb", assaultRifle},
        {"guns/bullpup_rifle.glb", bullpupRifle},
        {"guns/auto_shotgun.glb", autoShotgun},
        {"guns/battle_rifle.glb", battleRifle},
        {"guns/marksman_rifle.glb", marksmanRifle},
        {"guns/light_machine_gun.glb", lightMachineGun},
        {"guns/sniper_rifle.glb", sniperRifle},
        {"guns/rocket_launcher.glb", rocketLauncher},
    };
}

} // namespace modelgen

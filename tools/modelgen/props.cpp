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
            box(mesh, d, Frame::at({0, 0.5f, s * 0.49f}).turned(45, {0, 0, 1}),
                {1.2f, 0.09f, 0.04f});
    });
}

// Sandbags: a bank 3 m long and 0.9 m high, three courses of bags laid in a shallow curve
// whose hollow faces +Z (the defender's side). Low enough to shoot over standing.
Model sandbags() {
    return single("sandbags", [](Model& m, Mesh& mesh) {
        const int a = m.material(P::sand), b = m.material(P::sandDark);
        for (int course = 0; course < 3; ++course) {
            const int bags = 6 - course;
            for (int i = 0; i < bags; ++i) {
                const float u =
                    (static_cast<float>(i) - static_cast<float>(bags - 1) * 0.5f) * 0.5f;
                const float z = -0.06f * u * u; // the curve
                const float yaw = -u * 9.0f;
                box(mesh, (i + course) % 2 ? a : b,
                    Frame::at({u, 0.15f + 0.29f * static_cast<float>(course), z})
                        .turned(yaw, {0, 1, 0}),
                    {0.48f, 0.28f, 0.42f - 0.04f * static_cast<float>(course)});
            }
        }
    });
}

// A concrete wall 4 m long, 2.2 m high, with a broken top corner and a steel post at each end.
Model wall() {
    return single("wall", [](Model& m, Mesh& mesh) {
        const int c = m.material(P::concrete), d = m.material(P::concreteDark),
                  s = m.material(P::rust);
        box(mesh, c, Frame::at({-0.3f, 1.1f, 0}), {3.4f, 2.2f, 0.3f});
        box(mesh, c, Frame::at({1.7f, 0.7f, 0}), {0.6f, 1.4f, 0.3f}); // the broken end
        wedge(mesh, d, Frame::at({1.55f, 1.65f, 0}).turned(-90, {0, 1, 0}), {0.3f, 0.5f, 0.3f},
              0.8f);
        box(mesh, d, Frame::at({0, 0.1f, 0}), {4.1f, 0.2f, 0.4f}); // footing
        for (float x : {-2.0f, 2.0f})
            box(mesh, s, Frame::at({x, 1.0f, 0}), {0.12f, 2.0f, 0.12f});
    });
}

// An oil drum, 0.6 m across and 0.9 m high, rusted, with two rolling hoops.
Model barrel() {
    return single("barrel", [](Model& m, Mesh& mesh) {
        const int r = m.material(P::rust), d = m.material(P::oliveDark);
        const Frame up = Frame::at({0, 0, 0}).turned(-90, {1, 0, 0});
        tube(mesh, r, up, 0.29f, 0.29f, 0.9f, 10);
        for (float y : {0.3f, 0.6f})
            tube(mesh, d, up.moved({0, 0, y - 0.02f}), 0.305f, 0.305f, 0.04f, 10);
        tube(mesh, d, up.moved({0, 0, 0.9f}), 0.3f, 0.26f, 0.02f, 10);
    });
}

// A weathered boulder about 1.6 m across and 1.1 m high: a squashed, uneven low sphere.
Model rockModel() {
    return single("rock", [](Model& m, Mesh& mesh) {
        const int k = m.material(P::rock), s = m.material(P::concreteDark);
        ball(mesh, k, Frame::at({0, 0.45f, 0}).scaled({0.85f, 0.6f, 0.7f}).turned(17, {0, 1, 0}),
             1.0f, 4, 7);
        ball(mesh, s, Frame::at({0.55f, 0.25f, 0.3f}).scaled({0.45f, 0.35f, 0.4f}), 1.0f, 3, 6);
    });
}

// A pine about 6.5 m tall: a bark trunk and three stacked cones of foliage.
Model tree() {
    return single("tree", [](Model& m, Mesh& mesh) {
        const int b = m.material(P::bark), f = m.material(P::foliage), g = m.material(P::oliveDark);
        const Frame up = Frame::at({0, 0, 0}).turned(-90, {1, 0, 0});
        tube(mesh, b, up, 0.22f, 0.14f, 2.2f, 6);
        tube(mesh, g, up.moved({0, 0, 1.5f}), 1.9f, 0.0f, 2.4f, 7);
        tube(mesh, f, up.moved({0, 0, 2.7f}).turned(25, {0, 0, 1}), 1.5f, 0.0f, 2.2f, 7);
        tube(mesh, g, up.moved({0, 0, 3.9f}).turned(50, {0, 0, 1}), 1.05f, 0.0f, 2.6f, 6);
    });
}

// A flat-roofed concrete house, 8 m wide, 6 m deep and 3.6 m high, its dark doorway and two
// windows on the front (+Z): enemies come out of places like this one.
Model building(bool large) {
    return single(large ? "building_large" : "building", [large](Model& m, Mesh& mesh) {
        const int c = m.material(P::concrete), d = m.material(P::concreteDark),
                  dark = m.material(P::blackened), r = m.material(P::rust),
                  s = m.material(P::sandDark);
        const float w = large ? 12.0f : 8.0f, depth = large ? 8.0f : 6.0f, h = large ? 6.8f : 3.6f;
        const float front = depth * 0.5f;
        // walls: back, sides, and the front around a 1.6 m doorway
        box(mesh, c, Frame::at({0, h * 0.5f, -front + 0.15f}), {w, h, 0.3f});
        for (float sx : {-1.0f, 1.0f})
            box(mesh, c, Frame::at({sx * (w * 0.5f - 0.15f), h * 0.5f, 0}), {0.3f, h, depth});
        const float door = 0.8f;
        for (float sx : {-1.0f, 1.0f}) {
            const float x0 = door, x1 = w * 0.5f;
            box(mesh, c, Frame::at({sx * (x0 + x1) * 0.5f, h * 0.5f, front - 0.15f}),
                {x1 - x0, h, 0.3f});
        }
        box(mesh, c, Frame::at({0, 2.4f + (h - 2.4f) * 0.5f, front - 0.15f}),
            {door * 2, h - 2.4f, 0.3f});
        box(mesh, dark, Frame::at({0, 1.2f, front - 0.35f}),
            {door * 2, 2.4f, 0.1f}); // the dark inside
        box(mesh, dark, Frame::at({0, 0.02f, 0}), {w - 0.6f, 0.04f, depth - 0.6f});
        // windows: dark panes with concrete sills, on the front and the sides
        const float floors = large ? 2.0f : 1.0f;
        for (float f = 0; f < floors; f += 1.0f) {
            const float y = 1.7f + f * 3.2f;
            for (float sx : {-1.0f, 1.0f}) {
                box(mesh, dark, Frame::at({sx * w * 0.3f, y, front + 0.01f}), {1.2f, 1.0f, 0.04f});
                box(mesh, d, Frame::at({sx * w * 0.3f, y - 0.55f, front + 0.06f}),
                    {1.4f, 0.1f, 0.16f});
                box(mesh, dark, Frame::at({sx * (w * 0.5f + 0.01f), y, 0}), {0.04f, 1.0f, 1.2f});
            }
        }
        if (large)
            box(mesh, d, Frame::at({0, 3.4f, front + 0.05f}), {w, 0.15f, 0.12f}); // floor band
        // roof and parapet
        box(mesh, d, Frame::at({0, h + 0.1f, 0}), {w + 0.2f, 0.2f, depth + 0.2f});
        for (float sz : {-1.0f, 1.0f})
            box(mesh, c, Frame::at({0, h + 0.45f, sz * (front - 0.05f)}), {w + 0.2f, 0.5f, 0.2f});
        for (float sx : {-1.0f, 1.0f})
            box(mesh, c, Frame::at({sx * (w * 0.5f - 0.05f), h + 0.45f, 0}), {0.2f, 0.5f, depth});
        // an awning over the door and a few sandbags by it
        box(mesh, r, Frame::at({0, 2.7f, front + 0.6f}).turned(-12, {1, 0, 0}),
            {2.4f, 0.06f, 1.2f});
        for (float sx : {-1.0f, 1.0f})
            box(mesh, s, Frame::at({sx * 1.6f, 0.2f, front + 0.5f}), {1.0f, 0.4f, 0.45f});
    });
}

// The health box the level drops: a white case with red crosses on its top and sides, 0.5 m.
Model healthBox() {
    return single("health_box", [](Model& m, Mesh& mesh) {
        const int w = m.material(P::medicWhite), r = m.material(P::medicRed),
                  d = m.material(P::steel);
        box(mesh, w, Frame::at({0, 0.16f, 0}), {0.5f, 0.32f, 0.36f});
        box(mesh, d, Frame::at({0, 0.34f, 0}), {0.18f, 0.04f, 0.04f}); // handle
        auto cross = [&](const Frame& f) {
            box(mesh, r, f, {0.2f, 0.06f, 0.012f});
            box(mesh, r, f, {0.06f, 0.2f, 0.012f});
        };
        cross(Frame::at({0, 0.16f, 0.18f}));
        cross(Frame::at({0, 0.16f, -0.18f}));
        cross(Frame::at({0.25f, 0.16f, 0}).turned(90, {0, 1, 0}));
        cross(Frame::at({-0.25f, 0.16f, 0}).turned(90, {0, 1, 0}));
        cross(Frame::at({0, 0.32f, 0}).turned(-90, {1, 0, 0}));
    });
}

// The supply crate: an olive military case, 1.2 x 0.7 x 0.8 m, with orange stripes that glow a
// little so it is found at dusk, and steel clasps.
Model supplyCrate() {
    return single("supply_crate", [](Model& m, Mesh& mesh) {
        const int o = m.material(P::olive), d = m.material(P::oliveDark), s = m.material(P::steel),
                  st = m.material(P::stripe);
        box(mesh, o, Frame::at({0, 0.35f, 0}), {1.2f, 0.7f, 0.8f});
        box(mesh, d, Frame::at({0, 0.72f, 0}), {1.24f, 0.06f, 0.84f}); // lid
        for (float x : {-0.4f, 0.4f}) {
            box(mesh, st, Frame::at({x, 0.35f, 0}), {0.08f, 0.71f, 0.81f});
            box(mesh, s, Frame::at({x * 0.6f, 0.62f, 0.42f}), {0.08f, 0.1f, 0.03f});
        }
        for (float x : {-0.62f, 0.62f})
            box(mesh, s, Frame::at({x, 0.45f, 0}), {0.04f, 0.05f, 0.3f});
    });
}

// A balloon: a red envelope with a knot and a string; the origin is the string's end, the
// lowest point, which is what touches the ground.
Model balloon() {
    return single("balloon", [](Model& m, Mesh& mesh) {
        const int r = m.material(P::balloonRed), y = m.material(P::balloonYellow),
                  w = m.material(P::medicWhite);
        ball(mesh, r, Frame::at({0, 1.35f, 0}).scaled({0.5f, 0.6f, 0.5f}), 1.0f, 6, 8);
        tube(mesh, y, Frame::at({0, 0.7f, 0}).turned(-90, {1, 0, 0}), 0.03f, 0.07f, 0.1f, 6);
        tube(mesh, w, Frame::at({0, 0.0f, 0}).turned(-90, {1, 0, 0}), 0.008f, 0.008f, 0.72f, 4);
    });
}

// The explosion: the fuel drum the blast throws up, burst and scorched, with torn pieces of its
// shell. The fire, smoke and falling debris round it are the renderer's sprites, so nothing here
// glows and nothing hides what stands behind it for long.
Model explosion() {
    return single("explosion", [](Model& m, Mesh& mesh) {
        const int b = m.material(P::blackened), r = m.material(P::rust);
        const Frame up = Frame::at({0, 0, 0}).turned(-90, {1, 0, 0});
        // the drum, split open at the top
        tube(mesh, b, up, 0.29f, 0.34f, 0.8f, 9);
        for (float y : {0.25f, 0.55f})
            tube(mesh, r, up.moved({0, 0, y}), 0.31f, 0.32f, 0.05f, 9);
        // torn pieces of its shell
        const glm::vec3 pieces[4] = {
            {0.55f, 0.9f, 0.2f}, {-0.45f, 1.1f, -0.3f}, {0.1f, 1.35f, 0.5f}, {-0.2f, 0.75f, 0.55f}};
        for (int i = 0; i < 4; ++i)
            ball(mesh, i % 2 ? r : b,
                 Frame::at(pieces[i])
                     .turned(37.0f * static_cast<float>(i), {0.3f, 1, 0.2f})
                     .scaled({0.16f, 0.03f, 0.12f}),
                 1.0f, 2, 5);
    });
}

// The explosion's flash: a small white-hot core with eight thin tongues of orange fire, drawn
// double-sided. Only the core is bright enough to burn out to white.
Model flashModel() {
    Model model = single("flash", [](Model& m, Mesh& mesh) {
        Material core = P::flash;
        core.doubleSided = true;
        Material tongue = P::fire;
        tongue.doubleSided = true;
        const int k = m.material(core), f = m.material(tongue);
        ball(mesh, k, Frame::at({0, 1.0f, 0}), 0.22f, 3, 6);
        for (int i = 0; i < 8; ++i) {
            const float yaw = static_cast<float>(i) * 45.0f, pitch = (i % 2 ? 25.0f : -15.0f);
            tube(mesh, f, Frame::at({0, 1.0f, 0}).turned(yaw, {0, 1, 0}).turned(pitch, {1, 0, 0}),
                 0.07f, 0.0f, 1.1f + 0.2f * static_cast<float>(i % 3), 3);
        }
    });
    return model;
}

// A burnt-out truck, 4.6 m long: a scorched cab and bed on three pairs of tyres, doors gone,
// a bent bed frame. The level's smoke and embers rise from it.
Model wreck() {
    return single("wreck", [](Model& m, Mesh& mesh) {
        const int burnt = m.material(P::blackened), rusted = m.material(P::rust),
                  tyre = m.material(P::polymer), glass = m.material(P::smoke),
                  olive = m.material(P::oliveDark);
        const Frame up = Frame::at({0, 0, 0});
        for (float z : {-1.5f, -0.4f, 1.5f})
            for (float sx : {-1.0f, 1.0f})
                tube(mesh, tyre, up.moved({sx * 0.95f, 0.42f, z}).turned(sx * 90.0f, {0, 1, 0}),
                     0.42f, 0.42f, 0.3f, 8);
        box(mesh, burnt, up.moved({0, 0.75f, 0}), {1.7f, 0.25f, 4.4f});    // chassis
        box(mesh, rusted, up.moved({0, 1.45f, 1.5f}), {1.9f, 1.2f, 1.4f}); // cab
        box(mesh, olive, up.moved({0, 2.1f, 1.45f}),
            {1.8f, 0.12f, 1.2f}); // cab roof, a patch of paint
        box(mesh, glass, up.moved({0, 1.75f, 2.21f}), {1.6f, 0.5f, 0.04f}); // the empty windscreen
        box(mesh, rusted, up.moved({0, 1.1f, 2.45f}).turned(-10, {1, 0, 0}),
            {1.8f, 0.6f, 0.6f});                                               // bonnet
        box(mesh, burnt, up.moved({0, 0.95f, -0.8f}), {1.9f, 0.15f, 2.8f});    // bed floor
        box(mesh, rusted, up.moved({0.9f, 1.3f, -0.8f}), {0.08f, 0.6f, 2.8f}); // bed sides
        box(mesh, rusted, up.moved({-0.9f, 1.2f, -0.9f}).turned(12, {0, 0, 1}),
            {0.08f, 0.5f, 2.4f});
        box(mesh, burnt, up.moved({0, 1.3f, -2.15f}).turned(25, {1, 0, 0}),
            {1.9f, 0.6f, 0.08f}); // tailgate
    });
}

Model buildingSmall() {
    return building(false);
}
Model buildingLarge() {
    return building(true);
}
} // namespace

std::vector<Entry> propModels() {
    return {
        {"props/crate.glb", crate},
        {"props/sandbags.glb", sandbags},
        {"props/wall.glb", wall},
        {"props/barrel.glb", barrel},
        {"props/rock.glb", rockModel},
        {"props/tree.glb", tree},
        {"props/building.glb", buildingSmall},
        {"props/building_large.glb", buildingLarge},
        {"props/health_box.glb", healthBox},
        {"props/supply_crate.glb", supplyCrate},
        {"props/balloon.glb", balloon},
        {"props/wreck.glb", wreck},
        {"effects/explosion.glb", explosion},
        {"effects/flash.glb", flashModel},
    };
}

} // namespace modelgen

// The enemies, skinned and animated: the kit's soldiers in three kinds (the rifleman in red and
// a helmet, the heavy in maroon under steel-grey armour, broader, the scout in orange and a cap,
// slighter; all in colours that stand out from olive and sand, with idle, walk, attack, hit and
// death) and the game's own crawler, a four-legged beast in orange (idle, walk, attack, guard,
// death). Every body part is carried rigidly by
// one joint; a body that has died lies where it fell in the last pose of "death".
#include <cmath>

#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

// A skeleton under construction: joints are nodes, and the mesh is built in model space at rest.
// The body has a far version, a handful of boxes on the same joints, that the game draws in its
// stead when the character is small on screen, and may have a distant one, fewer boxes still.
struct Rig {
    Model model;
    int skinNode = -1, farNode = -1, distantNode = -1;
    std::vector<glm::vec3> rest; // model-space position of each node at rest

    int joint(const std::string& name, int parent, glm::vec3 offset) {
        const int n = model.node(name, parent, offset);
        rest.push_back(parent < 0 ? offset : rest[static_cast<size_t>(parent)] + offset);
        model.joints.push_back(n);
        return static_cast<int>(model.joints.size() - 1); // the vertices' joint number
    }
    int node(int joint) const { return model.joints[static_cast<size_t>(joint)]; }
    glm::vec3 at(int joint) const { return rest[static_cast<size_t>(node(joint))]; }
    Mesh& mesh() { return model.nodes[static_cast<size_t>(skinNode)].mesh; }
    Mesh& far() { return model.nodes[static_cast<size_t>(farNode)].mesh; }
    Mesh& distant() { return model.nodes[static_cast<size_t>(distantNode)].mesh; }
    int mat(const Material& m) { return model.material(m); }

    void finish() {
        skinNode = model.node("body");
        rest.push_back(glm::vec3(0.0f));
        farNode = model.node("body_far");
        rest.push_back(glm::vec3(0.0f));
        model.skinnedNode = skinNode;
        model.nodes[static_cast<size_t>(skinNode)].lods = {farNode};
    }
    void part(const Material& m, int joint, glm::vec3 centre, glm::vec3 size) {
        box(mesh(), mat(m), Frame::at(centre), size, joint);
    }
    // A box of the far body spanning `from` to `to` in model space (the two corners).
    void farPart(const Material& m, int joint, glm::vec3 from, glm::vec3 to) {
        box(far(), mat(m), Frame::at((from + to) * 0.5f), glm::abs(to - from), joint);
    }
    // The same for the distant body, which follows the far one.
    void distantPart(const Material& m, int joint, glm::vec3 from, glm::vec3 to) {
        if (distantNode < 0) {
            distantNode = model.node("body_distant");
            rest.push_back(glm::vec3(0.0f));
            model.nodes[static_cast<size_t>(skinNode)].lods.push_back(distantNode);
        }
        box(distant(), mat(m), Frame::at((from + to) * 0.5f), glm::abs(to - from), joint);
    }
};

// A track of rotations about one axis: angles in degrees at the given times.
Track spin(int node, glm::vec3 axis, std::vector<float> times, const std::vector<float>& degrees) {
    Track t{node, Path::rotation, std::move(times), {}};
    for (float d : degrees)
        t.values.push_back(quatKey(d, axis));
    return t;
}

Track slide(int node, glm::vec3 base, std::vector<float> times,
            const std::vector<glm::vec3>& offsets) {
    Track t{node, Path::translation, std::move(times), {}};
    for (auto& o : offsets)
        t.values.push_back(vecKey(base + o));
    return t;
}

const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// What tells the soldiers' kinds apart at a glance: the uniform's colours, what is worn on the
// head, and the build (1 is the rifleman's; widths scale, heights stay).
enum class Headgear { helmet, heavyHelmet, cap };
struct Look {
    const Material* uniform;  // tunic and sleeves
    const Material* trousers; // trousers, forearms
    const Material* headgear;
    const Material* vest; // none: no vest
    Headgear hat;
    float build;
    bool shoulderPads;
};

Model soldier(const Look& look) {
    Rig r;
    const glm::vec3 hipsAt{0, 0.95f, 0};
    const int hips = r.joint("hips", -1, hipsAt);
    const int spine = r.joint("spine", r.node(hips), {0, 0.12f, 0});
    const int chest = r.joint("chest", r.node(spine), {0, 0.22f, 0});
    const int head = r.joint("head", r.node(chest), {0, 0.26f, 0});
    const int armL = r.joint("upper_arm.L", r.node(chest), {0.22f, 0.18f, 0});
    const int foreL = r.joint("forearm.L", r.node(armL), {0, -0.28f, 0});
    const int armR = r.joint("upper_arm.R", r.node(chest), {-0.22f, 0.18f, 0});
    const int foreR = r.joint("forearm.R", r.node(armR), {0, -0.28f, 0});
    const int thighL = r.joint("thigh.L", r.node(hips), {0.1f, -0.04f, 0});
    const int shinL = r.joint("shin.L", r.node(thighL), {0, -0.43f, 0});
    const int thighR = r.joint("thigh.R", r.node(hips), {-0.1f, -0.04f, 0});
    const int shinR = r.joint("shin.R", r.node(thighR), {0, -0.43f, 0});
    r.finish();

    auto below = [&](int j, float down) { return r.at(j) - glm::vec3(0, down, 0); };
    const float b = look.build;
    auto wide = [b](glm::vec3 s) { return glm::vec3(s.x * b, s.y, s.z * (0.5f + 0.5f * b)); };
    const Material &U = *look.uniform, &T = *look.trousers, &G = *look.headgear;
    // legs: trousers, boots
    for (int side = 0; side < 2; ++side) {
        const int thigh = side ? thighR : thighL, shin = side ? shinR : shinL;
        r.part(T, thigh, below(thigh, 0.21f), wide({0.15f, 0.44f, 0.17f}));
        r.part(T, shin, below(shin, 0.2f), wide({0.13f, 0.4f, 0.15f}));
        r.part(P::blackened, shin, below(shin, 0.42f) + glm::vec3(0, 0, 0.03f),
               wide({0.14f, 0.1f, 0.26f}));
    }
    r.part(T, hips, r.at(hips) + glm::vec3(0, 0.02f, 0), wide({0.36f, 0.16f, 0.2f}));
    r.part(U, spine, r.at(spine) + glm::vec3(0, 0.1f, 0), wide({0.38f, 0.24f, 0.21f}));
    r.part(U, chest, r.at(chest) + glm::vec3(0, 0.09f, 0), wide({0.46f, 0.26f, 0.25f}));
    if (look.vest) // the heavy's is a breastplate down to the belt
        r.part(*look.vest, chest,
               r.at(chest) +
                   glm::vec3(0, look.shoulderPads ? -0.02f : 0.06f, 0.12f + 0.06f * (b - 1)),
               wide(look.shoulderPads ? glm::vec3(0.4f, 0.36f, 0.06f)
                                      : glm::vec3(0.34f, 0.2f, 0.05f)));
    if (look.shoulderPads)
        for (float sx : {-1.0f, 1.0f})
            r.part(P::armour, chest, r.at(chest) + glm::vec3(sx * 0.24f * b, 0.2f, 0),
                   {0.16f, 0.07f, 0.22f});
    r.part(P::skin, head, r.at(head) + glm::vec3(0, 0.03f, 0), {0.09f, 0.08f, 0.09f}); // neck
    r.part(P::skin, head, r.at(head) + glm::vec3(0, 0.15f, 0), {0.2f, 0.22f, 0.21f});
    switch (look.hat) {
    case Headgear::helmet:
        r.part(G, head, r.at(head) + glm::vec3(0, 0.25f, -0.01f), {0.24f, 0.08f, 0.25f});
        r.part(P::visor, head, r.at(head) + glm::vec3(0, 0.17f, 0.105f), {0.16f, 0.05f, 0.02f});
        break;
    case Headgear::heavyHelmet: // a deep helmet with a face guard: only the visor slit shows
        r.part(G, head, r.at(head) + glm::vec3(0, 0.22f, -0.01f), {0.27f, 0.16f, 0.27f});
        r.part(G, head, r.at(head) + glm::vec3(0, 0.1f, 0.11f), {0.22f, 0.1f, 0.04f});
        r.part(P::visor, head, r.at(head) + glm::vec3(0, 0.17f, 0.125f), {0.2f, 0.035f, 0.02f});
        break;
    case Headgear::cap: // a soft cap with its peak forward, and dark glasses
        r.part(G, head, r.at(head) + glm::vec3(0, 0.27f, -0.01f), {0.21f, 0.06f, 0.22f});
        r.part(G, head, r.at(head) + glm::vec3(0, 0.245f, 0.15f), {0.19f, 0.02f, 0.1f});
        r.part(P::blackened, head, r.at(head) + glm::vec3(0, 0.17f, 0.105f), {0.17f, 0.04f, 0.02f});
        break;
    }
    for (int side = 0; side < 2; ++side) {
        const int arm = side ? armR : armL, fore = side ? foreR : foreL;
        r.part(U, arm, below(arm, 0.13f) + glm::vec3((side ? -0.03f : 0.03f) * (b - 1), 0, 0),
               wide({0.12f, 0.3f, 0.13f}));
        r.part(T, fore, below(fore, 0.12f), wide({0.1f, 0.26f, 0.11f}));
        r.part(P::skin, fore, below(fore, 0.29f), {0.08f, 0.08f, 0.09f});
    }
    // far away: the torso in its uniform, the face under the headgear, the arms and the legs,
    // each one box on the joint that carries the larger part near it (the rifle and the vest
    // are too small to see there); farther still, a few pixels tall, the torso takes the arms in
    // at its sides and the head is all headgear, on the same legs
    const float tx = 0.22f * b, ax = 0.285f * b;
    r.farPart(U, chest, {-tx, 0.95f, -0.11f}, {tx, 1.51f, 0.13f});
    r.farPart(P::skin, head, {-0.1f, 1.56f, -0.105f}, {0.1f, 1.78f, 0.105f});
    r.farPart(G, head, {-0.12f, 1.76f, -0.135f}, {0.12f, 1.85f, 0.115f});
    r.distantPart(U, chest, {-ax, 0.95f, -0.11f}, {ax, 1.51f, 0.13f});
    r.distantPart(G, head, {-0.12f, 1.56f, -0.12f}, {0.12f, 1.85f, 0.12f});
    for (int side = 0; side < 2; ++side) {
        const float x = side ? -1.0f : 1.0f;
        const int thigh = side ? thighR : thighL;
        const glm::vec3 foot{x * 0.025f, 0.01f, -0.085f}, hip{x * 0.175f * b, 0.95f, 0.085f};
        r.farPart(U, side ? armR : armL, {x * (tx - 0.065f), 0.86f, -0.065f},
                  {x * ax, 1.49f, 0.065f});
        r.farPart(T, thigh, foot, hip);
        r.distantPart(T, thigh, foot, hip);
    }
    // the soldier's rifle, slung across the chest, muzzle up to the left shoulder
    {
        const Frame sling =
            Frame::at(r.at(chest) + glm::vec3(0.0f, 0.08f, 0.17f + 0.06f * (b - 1))).turned(-35, Z);
        box(r.mesh(), r.mat(P::gunmetal), sling, {0.62f, 0.07f, 0.05f}, chest);
        box(r.mesh(), r.mat(P::polymer), sling.moved({0.05f, -0.07f, 0.0f}), {0.05f, 0.12f, 0.04f},
            chest);
        box(r.mesh(), r.mat(P::wood), sling.moved({-0.36f, -0.01f, 0.0f}), {0.16f, 0.09f, 0.045f},
            chest);
    }

    const int H = r.node(hips), C = r.node(chest), Hd = r.node(head), S = r.node(spine);
    const int AL = r.node(armL), AR = r.node(armR), FL = r.node(foreL), FR = r.node(foreR);
    const int TL = r.node(thighL), TR = r.node(thighR), SL = r.node(shinL), SR = r.node(shinR);

    Animation idle{"idle", {}};
    idle.tracks.push_back(spin(C, X, {0, 1, 2}, {0, 2.5f, 0}));
    idle.tracks.push_back(spin(Hd, Y, {0, 1, 2}, {-8, 8, -8}));
    idle.tracks.push_back(spin(AL, X, {0, 1, 2}, {-4, -7, -4}));
    idle.tracks.push_back(spin(AR, X, {0, 1, 2}, {-4, -7, -4}));

    // one stride a second; legs and arms swing in opposition, the hips bob twice
    Animation walk{"walk", {}};
    const std::vector<float> t5{0, 0.25f, 0.5f, 0.75f, 1.0f};
    walk.tracks.push_back(spin(TL, X, t5, {-28, 0, 28, 0, -28}));
    walk.tracks.push_back(spin(TR, X, t5, {28, 0, -28, 0, 28}));
    walk.tracks.push_back(spin(SL, X, t5, {10, 40, 5, 15, 10}));
    walk.tracks.push_back(spin(SR, X, t5, {5, 15, 10, 40, 5}));
    walk.tracks.push_back(spin(AL, X, t5, {22, 0, -22, 0, 22}));
    walk.tracks.push_back(spin(AR, X, t5, {-22, 0, 22, 0, -22}));
    walk.tracks.push_back(
        slide(H, hipsAt, t5, {{0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}}));
    walk.tracks.push_back(spin(S, X, {0, 1}, {6, 6}));

    // The blow, as the game deals it at 2 m: wind up, lunge in and drive the rifle butt at the
    // player, recover. Its blow lands at 0.35 s (kStrikeLands in the window's view), the moment
    // the player's hit points fall.
    Animation attack{"attack", {}};
    const std::vector<float> ta{0, 0.2f, 0.35f, 0.5f, 0.8f};
    attack.tracks.push_back(spin(AL, X, ta, {-10, -35, -100, -90, -10}));
    attack.tracks.push_back(spin(AR, X, ta, {-10, -20, -85, -75, -10}));
    attack.tracks.push_back(spin(FL, X, ta, {0, -60, -10, -20, 0}));
    attack.tracks.push_back(spin(FR, X, ta, {0, -70, -15, -25, 0}));
    attack.tracks.push_back(spin(C, Y, ta, {0, 28, -18, -10, 0}));
    attack.tracks.push_back(spin(S, X, ta, {0, -10, 22, 14, 0}));
    attack.tracks.push_back(
        slide(H, hipsAt, ta,
              {{0, 0, 0}, {0, -0.02f, -0.08f}, {0, -0.06f, 0.2f}, {0, -0.04f, 0.12f}, {0, 0, 0}}));
    attack.tracks.push_back(spin(TL, X, ta, {0, 5, -35, -25, 0}));
    attack.tracks.push_back(spin(SL, X, ta, {0, 10, 30, 20, 0}));
    attack.tracks.push_back(spin(TR, X, ta, {0, 0, 20, 12, 0}));

    // a hit throws the torso back and the head aside
    Animation hit{"hit", {}};
    const std::vector<float> th{0, 0.1f, 0.4f};
    hit.tracks.push_back(spin(S, X, th, {0, -18, 0}));
    hit.tracks.push_back(spin(Hd, Z, th, {0, 15, 0}));
    hit.tracks.push_back(slide(H, hipsAt, th, {{0, 0, 0}, {0, -0.03f, -0.06f}, {0, 0, 0}}));
    hit.tracks.push_back(spin(AL, Z, th, {0, 25, 0}));
    hit.tracks.push_back(spin(AR, Z, th, {0, -25, 0}));

    // knees give, then the body falls on its back and stays there
    Animation death{"death", {}};
    const std::vector<float> td{0, 0.3f, 0.8f, 1.2f};
    death.tracks.push_back(
        slide(H, {0, 0, 0}, td, {hipsAt, {0, 0.7f, -0.05f}, {0, 0.3f, -0.5f}, {0, 0.14f, -0.55f}}));
    {
        Track t{H, Path::rotation, td, {}};
        t.values = {quatKey(0, X), quatKey(-15, X), quatKey(-70, X), quatKey(-88, X)};
        death.tracks.push_back(t);
    }
    death.tracks.push_back(spin(TL, X, td, {0, -45, -20, -8}));
    death.tracks.push_back(spin(TR, X, td, {0, -40, -25, -12}));
    death.tracks.push_back(spin(SL, X, td, {0, 70, 30, 10}));
    death.tracks.push_back(spin(SR, X, td, {0, 65, 35, 15}));
    death.tracks.push_back(spin(AL, Z, td, {0, 30, 70, 80}));
    death.tracks.push_back(spin(AR, Z, td, {0, -30, -70, -80}));
    death.tracks.push_back(spin(Hd, X, td, {0, 10, -20, -10}));

    r.model.animations = {idle, walk, attack, hit, death};
    return std::move(r.model);
}

// The crawler: the game's own enemy, a low four-legged beast in bright orange with a ridge of
// bone spikes and glowing eyes. It stands about 1.1 m tall at the back and 1.6 m long.
// Its animations are idle, walk, attack, guard and death, in that order.
Rig crawlerRig() {
    Rig r;
    const glm::vec3 bodyAt{0, 0.62f, 0};
    const int body = r.joint("body", -1, bodyAt);
    const int head = r.joint("head", r.node(body), {0, 0.12f, 0.55f});
    const int jaw = r.joint("jaw", r.node(head), {0, -0.08f, 0.08f});
    const int tail = r.joint("tail", r.node(body), {0, 0.1f, -0.55f});
    struct Leg {
        int hip, knee;
    };
    Leg legs[4];
    const char* names[4] = {"front.L", "front.R", "back.L", "back.R"};
    const glm::vec3 hips[4] = {{0.26f, -0.02f, 0.32f},
                               {-0.26f, -0.02f, 0.32f},
                               {0.24f, 0.0f, -0.32f},
                               {-0.24f, 0.0f, -0.32f}};
    for (int i = 0; i < 4; ++i) {
        legs[i].hip = r.joint(std::string("leg.") + names[i], r.node(body), hips[i]);
        legs[i].knee = r.joint(std::string("shin.") + names[i], r.node(legs[i].hip),
                               {hips[i].x > 0 ? 0.12f : -0.12f, -0.3f, 0});
    }
    r.finish();

    const glm::vec3 B = r.at(body), Hh = r.at(head);
    r.part(P::creatureHide, body, B + glm::vec3(0, 0.02f, 0), {0.58f, 0.4f, 0.95f});
    r.part(P::creatureBelly, body, B + glm::vec3(0, -0.2f, 0), {0.46f, 0.08f, 0.8f});
    r.part(P::creatureHide, body, B + glm::vec3(0, 0.1f, 0.38f), {0.66f, 0.36f, 0.3f}); // shoulders
    for (int i = 0; i < 4; ++i) { // bone spikes along the spine
        const float z = 0.35f - static_cast<float>(i) * 0.22f;
        tube(r.mesh(), r.mat(P::bone), Frame::at(B + glm::vec3(0, 0.2f, z)).turned(-100, X), 0.05f,
             0.0f, 0.2f - 0.02f * static_cast<float>(i), 4, body);
    }
    r.part(P::creatureHide, head, Hh + glm::vec3(0, 0.02f, 0.08f), {0.34f, 0.24f, 0.3f});
    r.part(P::creatureEye, head, Hh + glm::vec3(0.1f, 0.07f, 0.22f), {0.06f, 0.04f, 0.03f});
    r.part(P::creatureEye, head, Hh + glm::vec3(-0.1f, 0.07f, 0.22f), {0.06f, 0.04f, 0.03f});
    r.part(P::creatureBelly, jaw, r.at(jaw) + glm::vec3(0, -0.03f, 0.1f), {0.28f, 0.07f, 0.26f});
    for (float sx : {-1.0f, 1.0f}) // tusks
        tube(r.mesh(), r.mat(P::bone),
             Frame::at(r.at(jaw) + glm::vec3(sx * 0.1f, 0.0f, 0.2f)).turned(-60, X), 0.025f, 0.0f,
             0.12f, 4, jaw);
    tube(r.mesh(), r.mat(P::creatureHide), Frame::at(r.at(tail)).turned(200, X), 0.09f, 0.02f, 0.5f,
         5, tail);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 hipAt = r.at(legs[i].hip), kneeAt = r.at(legs[i].knee);
        const glm::vec3 mid = (hipAt + kneeAt) * 0.5f;
        const float lean = hipAt.x > 0 ? -22.0f : 22.0f;
        box(r.mesh(), r.mat(P::creatureHide), Frame::at(mid).turned(lean, Z), {0.14f, 0.36f, 0.16f},
            legs[i].hip);
        r.part(P::creatureBelly, legs[i].knee, kneeAt + glm::vec3(0, -0.15f, 0),
               {0.1f, 0.32f, 0.11f});
        r.part(P::bone, legs[i].knee, kneeAt + glm::vec3(0, -0.3f, 0.05f),
               {0.12f, 0.05f, 0.18f}); // claws
    }

    // far away: the hide of body, head and tail, the glowing eyes, and four darker legs
    r.farPart(P::creatureHide, body, {-0.31f, 0.44f, -0.5f}, {0.31f, 0.86f, 0.5f});
    tube(r.far(), r.mat(P::creatureHide), Frame::at(r.at(tail)).turned(200, X), 0.08f, 0.03f, 0.5f,
         3, tail);
    r.farPart(P::creatureHide, head, {-0.17f, 0.6f, 0.48f}, {0.17f, 0.88f, 0.79f});
    r.farPart(P::creatureEye, head, {-0.14f, 0.79f, 0.78f}, {0.14f, 0.83f, 0.8f});
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 hipAt = r.at(legs[i].hip), kneeAt = r.at(legs[i].knee);
        const float x = (hipAt.x + kneeAt.x) * 0.5f;
        r.farPart(P::creatureBelly, legs[i].hip, {x - 0.07f, 0.0f, hipAt.z - 0.08f},
                  {x + 0.07f, hipAt.y, hipAt.z + 0.08f});
    }

    const int Bn = r.node(body), Hn = r.node(head), Jn = r.node(jaw), Tn = r.node(tail);
    auto hip = [&](int i) { return r.node(legs[i].hip); };
    auto knee = [&](int i) { return r.node(legs[i].knee); };

    Animation idle{"idle", {}};
    idle.tracks.push_back(slide(Bn, bodyAt, {0, 1, 2}, {{0, 0, 0}, {0, -0.025f, 0}, {0, 0, 0}}));
    idle.tracks.push_back(spin(Hn, Y, {0, 1, 2}, {-12, 12, -12}));
    idle.tracks.push_back(spin(Tn, Y, {0, 1, 2}, {15, -15, 15}));

    // On guard, for the crawler that holds its ground: crouched low on bent legs, breathing
    // slowly, the head sweeping the ground ahead and the tail still. It never walks.
    Animation guard{"guard", {}};
    const std::vector<float> tg{0, 1.5f, 3, 4.5f, 6};
    guard.tracks.push_back(
        slide(Bn, bodyAt, tg,
              {{0, -0.14f, 0}, {0, -0.12f, 0}, {0, -0.14f, 0}, {0, -0.12f, 0}, {0, -0.14f, 0}}));
    guard.tracks.push_back(spin(Bn, X, tg, {4, 3, 4, 3, 4}));
    guard.tracks.push_back(spin(Hn, Y, tg, {-25, 0, 25, 0, -25}));
    guard.tracks.push_back(spin(Jn, X, tg, {0, 6, 0, 6, 0}));
    guard.tracks.push_back(spin(Tn, Y, tg, {4, -4, 4, -4, 4}));
    for (int i = 0; i < 4; ++i) {
        guard.tracks.push_back(
            spin(hip(i), X, {0, 6}, {i < 2 ? -25.0f : 25.0f, i < 2 ? -25.0f : 25.0f}));
        guard.tracks.push_back(
            spin(knee(i), X, {0, 6}, {i < 2 ? 40.0f : -10.0f, i < 2 ? 40.0f : -10.0f}));
    }

    // a trot: diagonal pairs move together, two strides a second
    Animation walk{"walk", {}};
    const std::vector<float> t5{0, 0.125f, 0.25f, 0.375f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        const bool a = i == 0 || i == 3;
        walk.tracks.push_back(spin(hip(i), X, t5,
                                   a ? std::vector<float>{-30, 0, 30, 0, -30}
                                     : std::vector<float>{30, 0, -30, 0, 30}));
        walk.tracks.push_back(
            spin(knee(i), X, t5,
                 a ? std::vector<float>{0, 35, 0, 0, 0} : std::vector<float>{0, 0, 0, 35, 0}));
    }
    walk.tracks.push_back(
        slide(Bn, bodyAt, t5, {{0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}}));
    walk.tracks.push_back(spin(Tn, Y, t5, {20, 0, -20, 0, 20}));

    // crouch, lunge and bite
    Animation attack{"attack", {}};
    const std::vector<float> ta{0, 0.25f, 0.4f, 0.6f, 0.8f};
    attack.tracks.push_back(
        slide(Bn, bodyAt, ta,
              {{0, 0, 0}, {0, -0.1f, -0.1f}, {0, 0.05f, 0.35f}, {0, 0, 0.2f}, {0, 0, 0}}));
    attack.tracks.push_back(spin(Bn, X, ta, {0, 8, -10, -4, 0}));
    attack.tracks.push_back(spin(Hn, X, ta, {0, -20, 15, 0, 0}));
    attack.tracks.push_back(spin(Jn, X, ta, {0, 35, 5, 30, 0}));
    for (int i = 0; i < 2; ++i)
        attack.tracks.push_back(spin(hip(i), X, ta, {0, 20, -45, -20, 0}));

    // legs give way and it rolls onto its side
    Animation death{"death", {}};
    const std::vector<float> td{0, 0.3f, 0.7f, 1.0f};
    death.tracks.push_back(slide(
        Bn, {0, 0, 0}, td, {bodyAt, {0, 0.5f, 0.05f}, {0.1f, 0.46f, 0.1f}, {0.15f, 0.48f, 0.1f}}));
    death.tracks.push_back(spin(Bn, Z, td, {0, 10, 70, 85}));
    death.tracks.push_back(spin(Hn, X, td, {0, 20, 30, 25}));
    death.tracks.push_back(spin(Jn, X, td, {0, 30, 20, 20}));
    for (int i = 0; i < 4; ++i) {
        death.tracks.push_back(
            spin(hip(i), X, td,
                 {0, i < 2 ? -40.0f : 40.0f, i < 2 ? -55.0f : 50.0f, i < 2 ? -60.0f : 55.0f}));
        death.tracks.push_back(spin(knee(i), X, td, {0, 40, 60, 70}));
    }

    r.model.animations = {idle, walk, attack, guard, death};
    return r;
}

Model crawler() {
    return crawlerRig().model;
}

// What a killed crawler leaves behind (the object the game puts where it fell): the crawler in
// the last pose of its death, baked into a still mesh.
Model crawlerBody() {
    Rig r = crawlerRig();
    Model& m = r.model;
    const Animation& death = m.animations.back();
    std::vector<Node> posed = m.nodes;
    for (const Track& t : death.tracks) {
        const glm::vec4 v = t.values.back();
        Node& n = posed[static_cast<size_t>(t.node)];
        if (t.path == Path::rotation)
            n.rotation = glm::quat(v.w, v.x, v.y, v.z);
        else if (t.path == Path::translation)
            n.translation = glm::vec3(v);
        else
            n.scale = glm::vec3(v);
    }
    const auto rest = modelMatrices(m.nodes), pose = modelMatrices(posed);
    auto bake = [&](const Mesh& from, Mesh& mesh) {
        for (const auto& g : from.groups)
            for (size_t k = 0; k + 2 < g.vertices.size(); k += 3) {
                glm::vec3 p[3];
                for (int c = 0; c < 3; ++c) {
                    const Vertex& v = g.vertices[k + static_cast<size_t>(c)];
                    const size_t j = static_cast<size_t>(m.joints[static_cast<size_t>(v.joint)]);
                    p[c] = glm::vec3(pose[j] * glm::inverse(rest[j]) * glm::vec4(v.position, 1.0f));
                }
                mesh.triangle(g.material, p[0], p[1], p[2]);
            }
    };
    Model out;
    out.materials = m.materials;
    const int n = out.node("crawler_body");
    const int far = out.node("crawler_body_far");
    bake(r.mesh(), out.nodes[static_cast<size_t>(n)].mesh);
    bake(r.far(), out.nodes[static_cast<size_t>(far)].mesh);
    out.nodes[static_cast<size_t>(n)].lods = {far};
    return out;
}
} // namespace

std::vector<Entry> characterModels() {
    return {
        {"characters/soldier.glb",
         [] {
             return soldier({&P::enemyRed, &P::enemyDark, &P::enemyDark, &P::oliveDark,
                             Headgear::helmet, 1.0f, false});
         }},
        {"characters/soldier_heavy.glb",
         [] {
             return soldier({&P::enemyMaroon, &P::enemyBlack, &P::armour, &P::armour,
                             Headgear::heavyHelmet, 1.22f, true});
         }},
        {"characters/soldier_scout.glb",
         [] {
             return soldier({&P::enemyOrange, &P::enemyBrown, &P::enemyDark, nullptr, Headgear::cap,
                             0.86f, false});
         }},
        {"characters/crawler.glb", crawler},
        {"characters/crawler_body.glb", crawlerBody},
    };
}

} // namespace modelgen

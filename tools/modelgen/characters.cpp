// The two enemy kinds, skinned and animated: the kit's soldier (a humanoid in red, so it stands
// out from olive and sand, with idle, walk, attack, hit and death) and the game's own crawler, a
// four-legged beast in orange (idle, walk, attack, death). Every body part is carried rigidly by
// one joint; a body that has died lies where it fell in the last pose of "death".
#include <cmath>

#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

// A skeleton under construction: joints are nodes, and the mesh is built in model space at rest.
struct Rig {
    Model model;
    int skinNode = -1;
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
    int mat(const Material& m) { return model.material(m); }

    void finish() {
        skinNode = model.node("body");
        rest.push_back(glm::vec3(0.0f));
        model.skinnedNode = skinNode;
    }
    void part(const Material& m, int joint, glm::vec3 centre, glm::vec3 size) {
        box(mesh(), mat(m), Frame::at(centre), size, joint);
    }
};

// A track of rotations about one axis: angles in degrees at the given times.
Track spin(int node, glm::vec3 axis, std::vector<float> times, std::vector<float> degrees) {
    Track t{node, Path::rotation, std::move(times), {}};
    for (float d : degrees) t.values.push_back(quatKey(d, axis));
    return t;
}

Track slide(int node, glm::vec3 base, std::vector<float> times, std::vector<glm::vec3> offsets) {
    Track t{node, Path::translation, std::move(times), {}};
    for (auto& o : offsets) t.values.push_back(vecKey(base + o));
    return t;
}

const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

Model soldier() {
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
    // legs: trousers, boots
    for (int side = 0; side < 2; ++side) {
        const int thigh = side ? thighR : thighL, shin = side ? shinR : shinL;
        r.part(P::enemyDark, thigh, below(thigh, 0.21f), {0.15f, 0.44f, 0.17f});
        r.part(P::enemyDark, shin, below(shin, 0.2f), {0.13f, 0.4f, 0.15f});
        r.part(P::blackened, shin, below(shin, 0.42f) + glm::vec3(0, 0, 0.03f), {0.14f, 0.1f, 0.26f});
    }
    r.part(P::enemyDark, hips, r.at(hips) + glm::vec3(0, 0.02f, 0), {0.36f, 0.16f, 0.2f});
    r.part(P::enemyRed, spine, r.at(spine) + glm::vec3(0, 0.1f, 0), {0.38f, 0.24f, 0.21f});
    r.part(P::enemyRed, chest, r.at(chest) + glm::vec3(0, 0.09f, 0), {0.46f, 0.26f, 0.25f});
    r.part(P::oliveDark, chest, r.at(chest) + glm::vec3(0, 0.06f, 0.12f), {0.34f, 0.2f, 0.05f}); // vest
    r.part(P::skin, head, r.at(head) + glm::vec3(0, 0.03f, 0), {0.09f, 0.08f, 0.09f});          // neck
    r.part(P::skin, head, r.at(head) + glm::vec3(0, 0.15f, 0), {0.2f, 0.22f, 0.21f});
    r.part(P::enemyDark, head, r.at(head) + glm::vec3(0, 0.25f, -0.01f), {0.24f, 0.08f, 0.25f}); // helmet
    r.part(P::visor, head, r.at(head) + glm::vec3(0, 0.17f, 0.105f), {0.16f, 0.05f, 0.02f});
    for (int side = 0; side < 2; ++side) {
        const int arm = side ? armR : armL, fore = side ? foreR : foreL;
        r.part(P::enemyRed, arm, below(arm, 0.13f), {0.12f, 0.3f, 0.13f});
        r.part(P::enemyDark, fore, below(fore, 0.12f), {0.1f, 0.26f, 0.11f});
        r.part(P::skin, fore, below(fore, 0.29f), {0.08f, 0.08f, 0.09f});
    }
    // the soldier's rifle, slung across the chest, muzzle forward
    r.part(P::gunmetal, chest, r.at(chest) + glm::vec3(-0.05f, 0.0f, 0.22f), {0.05f, 0.08f, 0.55f});
    r.part(P::polymer, chest, r.at(chest) + glm::vec3(-0.05f, -0.07f, 0.18f), {0.04f, 0.12f, 0.05f});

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
    walk.tracks.push_back(slide(H, hipsAt, t5, {{0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}, {0, 0.04f, 0}, {0, 0, 0}}));
    walk.tracks.push_back(spin(S, X, {0, 1}, {6, 6}));

    // raise the rifle to the shoulder and fire a short burst
    Animation attack{"attack", {}};
    const std::vector<float> ta{0, 0.15f, 0.3f, 0.4f, 0.5f, 0.6f};
    attack.tracks.push_back(spin(AL, X, ta, {-10, -80, -80, -76, -80, -80}));
    attack.tracks.push_back(spin(AR, X, ta, {-10, -70, -70, -66, -70, -70}));
    attack.tracks.push_back(spin(FL, X, ta, {0, -20, -20, -20, -20, -20}));
    attack.tracks.push_back(spin(FR, X, ta, {0, -35, -35, -35, -35, -35}));
    attack.tracks.push_back(spin(C, X, ta, {0, 0, -4, 0, -4, 0}));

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
    death.tracks.push_back(slide(H, {0, 0, 0}, td, {hipsAt, {0, 0.7f, -0.05f}, {0, 0.3f, -0.5f}, {0, 0.14f, -0.55f}}));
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

} // namespace

std::vector<Entry> characterModels() {
    return {
        {"characters/soldier.glb", soldier},
    };
}

} // namespace modelgen

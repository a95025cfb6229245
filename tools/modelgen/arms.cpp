// The player's own arms, seen in first person round the gun in hand: each a hand and a forearm in
// a sleeve of the garrison's green uniform, running back out of the picture towards the elbow.
// The right hand closes round a gun's grip, which is every gun's origin (guns.cpp), so the right
// arm's origin is that grip. The left hand holds from below: its origin is the point of the gun
// it holds (the fore-end of a long gun, the right hand for a pistol), chosen by the game.
// As every model here, +X is the arm's owner's left.
#include <glm/gtc/quaternion.hpp>

#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

// A frame at `from` whose +Z runs towards `to`.
Frame towards(glm::vec3 from, glm::vec3 to) {
    const glm::quat q(glm::vec3(0, 0, 1), glm::normalize(to - from));
    return Frame{Frame::at(from).m * glm::mat4_cast(q)};
}

// The forearm from the wrist back to past the elbow: skin at the wrist, a darker cuff, then the
// sleeve widening towards the elbow.
void forearm(Model& m, Mesh& mesh, glm::vec3 wrist, glm::vec3 elbow) {
    const float length = glm::length(elbow - wrist);
    const Frame f = towards(wrist, elbow);
    tube(mesh, m.material(P::skin), f, 0.024f, 0.026f, 0.03f, 8);
    tube(mesh, m.material(P::uniformDark), f.moved({0, 0, 0.02f}), 0.036f, 0.038f, 0.03f, 8);
    tube(mesh, m.material(P::uniform), f.moved({0, 0, 0.045f}), 0.037f, 0.048f, length - 0.045f, 8);
}

Model rightArm() {
    Model m;
    Mesh& mesh = m.nodes[static_cast<size_t>(m.node("arm_right"))].mesh;
    const int skin = m.material(P::skin);
    // the fist round the grip, raked back as the grip is
    const Frame grip = Frame::at({0, 0, 0}).turned(18, {1, 0, 0});
    box(mesh, skin, grip.moved({-0.004f, -0.04f, -0.006f}), {0.05f, 0.075f, 0.066f});
    // the fingers' knuckles in front of the grip, the index finger on the trigger
    box(mesh, skin, grip.moved({-0.004f, -0.05f, 0.03f}), {0.046f, 0.06f, 0.02f});
    box(mesh, skin, Frame::at({-0.004f, -0.012f, 0.035f}), {0.016f, 0.016f, 0.04f});
    // the thumb along the gun's left side
    box(mesh, skin, Frame::at({0.024f, 0.008f, 0.012f}).turned(-10, {0, 1, 0}),
        {0.016f, 0.018f, 0.055f});
    // the back of the hand, behind the grip, down to the wrist
    box(mesh, skin, grip.moved({-0.008f, -0.03f, -0.05f}), {0.052f, 0.06f, 0.04f});
    forearm(m, mesh, {-0.01f, -0.05f, -0.065f}, {-0.12f, -0.16f, -0.45f});
    return m;
}

Model leftArm() {
    Model m;
    Mesh& mesh = m.nodes[static_cast<size_t>(m.node("arm_left"))].mesh;
    const int skin = m.material(P::skin);
    // the palm cupped under the point it holds, the fingers curling up the gun's right side and
    // the thumb up its left
    box(mesh, skin, Frame::at({0, -0.022f, 0}), {0.056f, 0.026f, 0.085f});
    box(mesh, skin, Frame::at({-0.03f, 0.0f, 0.01f}).turned(-15, {0, 0, 1}),
        {0.016f, 0.04f, 0.07f});
    box(mesh, skin, Frame::at({0.03f, -0.004f, 0.0f}).turned(15, {0, 0, 1}),
        {0.016f, 0.03f, 0.05f});
    forearm(m, mesh, {0.01f, -0.03f, -0.045f}, {0.2f, -0.2f, -0.45f});
    return m;
}

} // namespace

std::vector<Entry> armModels() {
    return {
        {"player/arm_right.glb", rightArm},
        {"player/arm_left.glb", leftArm},
    };
}

} // namespace modelgen

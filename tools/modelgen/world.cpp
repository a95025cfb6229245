// The war zone's ground and the garage's showroom. The ground is flat where the fight happens
// (within 68 m of the centre, where the player stands, the enemies walk and the houses stand)
// and rises into hills
// beyond, with a valley for the road that crosses it north to south.
#include <algorithm>
#include <cmath>

#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

namespace P = palette;

constexpr float kHalf = 100.0f; // the ground covers [-100, 100] m in x and z
constexpr float kCell = 4.0f;
constexpr float kFlat = 68.0f;    // radius of the arena, flat at height 0
constexpr float kRoadHalf = 3.5f; // half the road's width

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

// Height of the ground at (x, z), metres. Also used to lay the road on it.
float groundHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float hills = 5.0f + 3.0f * std::sin(x * 0.07f + 1.3f) * std::cos(z * 0.05f - 0.4f) +
                        2.0f * std::sin((x + z) * 0.11f);
    const float rise = smoothstep(kFlat, kFlat + 20.0f, r);
    const float valley = smoothstep(kRoadHalf + 2.0f, kRoadHalf + 14.0f, std::fabs(x));
    return std::max(0.0f, hills) * rise * (0.15f + 0.85f * valley);
}

namespace {

Model terrain() {
    Model m;
    const int n = m.node("terrain");
    Mesh mesh;
    const int flat = m.material(P::dirt), grass = m.material(P::olive),
              high = m.material(P::oliveDark), stone = m.material(P::rock);
    const int cells = static_cast<int>(2 * kHalf / kCell);
    auto at = [&](int i, int k) {
        const float x = -kHalf + static_cast<float>(i) * kCell,
                    z = -kHalf + static_cast<float>(k) * kCell;
        return glm::vec3(x, groundHeight(x, z), z);
    };
    auto pick = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 nrm = glm::normalize(glm::cross(b - a, c - a));
        const float h = (a.y + b.y + c.y) / 3.0f;
        if (h < 0.05f)
            return flat;
        if (nrm.y < 0.8f)
            return stone;
        return h > 4.5f ? high : grass;
    };
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            // counter-clockwise from above: (i,k) -> (i,k+1) -> (i+1,k+1) -> (i+1,k)
            const glm::vec3 a = at(i, k), b = at(i, k + 1), c = at(i + 1, k + 1), d = at(i + 1, k);
            // alternate the diagonal so the facets do not all lean one way
            if ((i + k) % 2 == 0) {
                mesh.triangle(pick(a, b, c), a, b, c);
                mesh.triangle(pick(a, c, d), a, c, d);
            } else {
                mesh.triangle(pick(a, b, d), a, b, d);
                mesh.triangle(pick(b, c, d), b, c, d);
            }
        }
    // the road: asphalt laid 4 cm over the ground, a dashed centre line on it
    const int tar = m.material(P::asphalt), line = m.material(P::paint);
    const float lift = 0.04f;
    for (float z = -kHalf; z < kHalf; z += kCell) {
        const float z1 = z + kCell;
        auto p = [&](float x, float zz, float up) {
            return glm::vec3(x, groundHeight(x, zz) + up, zz);
        };
        mesh.quad(tar, p(-kRoadHalf, z, lift), p(-kRoadHalf, z1, lift), p(kRoadHalf, z1, lift),
                  p(kRoadHalf, z, lift));
        if (static_cast<int>((z + kHalf) / kCell) % 2 == 0)
            mesh.quad(line, p(-0.08f, z + 0.5f, lift + 0.01f), p(-0.08f, z1 - 0.5f, lift + 0.01f),
                      p(0.08f, z1 - 0.5f, lift + 0.01f), p(0.08f, z + 0.5f, lift + 0.01f));
    }
    m.nodes[static_cast<size_t>(n)].mesh = std::move(mesh);
    return m;
}

// The garage's showroom: a dark octagonal hall 34 m across and 14 m high whose floor lies 1 m
// below the gun, so that the orbiting view (which may dip 20 degrees under the gun and back off
// to 15 m) stays above the floor and inside the walls. Walls and ceiling face inwards only: a
// view that rises above the ceiling at the steepest pitch sees through it, not a lid. Panels
// with lit strips, and lamps under the ceiling. The origin is under the gun, on the floor.
Model showroom() {
    Model m;
    const int n = m.node("showroom");
    Mesh mesh;
    const int floorMat = m.material(P::showroomFloor), wallMat = m.material(P::showroomWall),
              lampMat = m.material(P::lamp), stripeMat = m.material(P::stripe),
              trim = m.material(P::gunmetal);
    constexpr float kRadius = 17.0f, kHeight = 14.0f;
    const Frame up = Frame::at({0, 0, 0}).turned(-90, {1, 0, 0});
    tube(mesh, floorMat, up.moved({0, 0, -0.1f}), kRadius + 0.5f, kRadius + 0.5f, 0.1f, 8);
    const float apothem = kRadius * std::cos(3.14159265f / 8.0f);
    const float half = kRadius * std::sin(3.14159265f / 8.0f);
    for (int i = 0; i < 8; ++i) {
        const float yaw = static_cast<float>(i) * 45.0f + 22.5f;
        const Frame side = Frame::at({0, 0, 0}).turned(yaw, {0, 1, 0}).moved({0, 0, apothem});
        // the panel's inner face, seen from the middle of the hall (it faces -Z in its frame)
        mesh.quad(wallMat, side.point({half, 0, 0}), side.point({-half, 0, 0}),
                  side.point({-half, kHeight, 0}), side.point({half, kHeight, 0}));
        for (float y : {0.6f, 4.2f, 9.0f})
            box(mesh, stripeMat, side.moved({0, y, -0.05f}), {2 * half - 0.4f, 0.08f, 0.04f});
        box(mesh, trim, side.moved({half, kHeight * 0.5f, -0.15f}), {0.3f, kHeight, 0.3f});
    }
    // the ceiling, facing down
    for (int i = 0; i < 8; ++i) {
        const float a0 = (static_cast<float>(i) + 0.5f) * 0.785398f, a1 = a0 + 0.785398f;
        mesh.triangle(trim, {0, kHeight, 0},
                      {kRadius * std::cos(a0), kHeight, kRadius * std::sin(a0)},
                      {kRadius * std::cos(a1), kHeight, kRadius * std::sin(a1)});
    }
    for (int i = 0; i < 8; ++i) {
        const float yaw = static_cast<float>(i) * 45.0f;
        const Frame lamp =
            Frame::at({0, 0, 0}).turned(yaw, {0, 1, 0}).moved({0, kHeight - 0.4f, 6.0f});
        box(mesh, lampMat, lamp, {2.4f, 0.12f, 0.6f});
        box(mesh, trim, lamp.moved({0, 0.1f, 0}), {2.6f, 0.08f, 0.8f});
    }
    m.nodes[static_cast<size_t>(n)].mesh = std::move(mesh);
    return m;
}

// The turntable under the selected gun: a round dais with a lit ring, a pedestal and the
// disc, pale so that the dark guns stand out on it. The disc's top stands 1.55 m over the
// showroom's floor, just under the lowest point of the largest gun shown at twice its size.
// Origin on the showroom's floor.
Model turntable() {
    Model m;
    const int n = m.node("turntable");
    Mesh mesh;
    const int dais = m.material(P::concreteDark), ring = m.material(P::stripe),
              metal = m.material(P::steel), top = m.material(P::concrete);
    const Frame up = Frame::at({0, 0, 0}).turned(-90, {1, 0, 0});
    tube(mesh, dais, up, 3.0f, 2.8f, 0.5f, 20);
    tube(mesh, ring, up.moved({0, 0, 0.5f}), 2.8f, 2.8f, 0.03f, 20);
    tube(mesh, dais, up.moved({0, 0, 0.5f}), 2.5f, 2.5f, 0.05f, 20);
    tube(mesh, metal, up.moved({0, 0, 0.55f}), 0.3f, 0.22f, 0.92f, 10);
    tube(mesh, metal, up.moved({0, 0, 1.47f}), 1.7f, 1.7f, 0.06f, 20);
    tube(mesh, top, up.moved({0, 0, 1.53f}), 1.65f, 1.65f, 0.02f, 20);
    m.nodes[static_cast<size_t>(n)].mesh = std::move(mesh);
    return m;
}

} // namespace

std::vector<Entry> worldModels() {
    return {
        {"world/terrain.glb", terrain},
        {"world/showroom.glb", showroom},
        {"world/turntable.glb", turntable},
    };
}

} // namespace modelgen

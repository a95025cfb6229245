/*
 * Turns simple solids into flat-shaded triangles. box and wedge lay out eight corners for
 * hexahedron, while tube and ball compute points on circles; each sends its points through the
 * Frame first and then to quad or triangle. Both end in Mesh::triangle, which takes the normal
 * from the corner order and files the vertices under their material. Corner order therefore
 * decides which way a face looks, and a mirroring Frame would turn the solid inside out.
 */
#include "mesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace modelgen {

// The reference points into groups, so it holds only until the next new material is added;
// triangle fetches it afresh each time.
Mesh::Group& Mesh::group_(int material) {
    for (auto& g : groups)
        if (g.material == material)
            return g;
    groups.push_back({material, {}});
    return groups.back();
}

void Mesh::triangle(int material, glm::vec3 a, glm::vec3 b, glm::vec3 c, int joint) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // len is twice the triangle's area, tested before the division and before group_, so a dropped
    // face leaves no empty group behind.
    if (len < 1e-9f)
        return; // degenerate: a cone's tip or a squashed face
    n /= len;
    auto& g = group_(material);
    g.vertices.push_back({a, n, joint});
    g.vertices.push_back({b, n, joint});
    g.vertices.push_back({c, n, joint});
}

// Counter-clockwise seen from outside: a, b, c, d go round the face.
void Mesh::quad(int material, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, int joint) {
    triangle(material, a, b, c, joint);
    triangle(material, a, c, d, joint);
}

Frame Frame::at(glm::vec3 t) {
    return Frame{glm::translate(glm::mat4(1.0f), t)};
}
Frame Frame::moved(glm::vec3 t) const {
    return Frame{glm::translate(m, t)};
}
// GLM multiplies on the right, so each step works in the axes left by the earlier ones:
// turned(-90, X) then moved({0, 0, 2}) from the origin lands at (0, 2, 0).
Frame Frame::turned(float degrees, glm::vec3 axis) const {
    return Frame{glm::rotate(m, glm::radians(degrees), axis)};
}
Frame Frame::scaled(glm::vec3 s) const {
    return Frame{glm::scale(m, s)};
}

namespace {
// Eight corners of a box, top face possibly shrunk towards -Z.
void hexahedron(Mesh& mesh, int material, const Frame& f, const glm::vec3 c[8], int joint) {
    // c: 0..3 bottom (-x-z, +x-z, +x+z, -x+z), 4..7 top in the same order
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = f.point(c[i]);
    mesh.quad(material, p[0], p[1], p[2], p[3], joint); // bottom, facing -Y
    mesh.quad(material, p[4], p[7], p[6], p[5], joint); // top
    mesh.quad(material, p[3], p[2], p[6], p[7], joint); // front +Z
    mesh.quad(material, p[1], p[0], p[4], p[5], joint); // back -Z
    mesh.quad(material, p[2], p[1], p[5], p[6], joint); // +X
    mesh.quad(material, p[0], p[3], p[7], p[4], joint); // -X
}
} // namespace

void box(Mesh& mesh, int material, const Frame& f, glm::vec3 s, int joint) {
    const glm::vec3 h = s * 0.5f;
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
                            {-h.x, -h.y, h.z},  {-h.x, h.y, -h.z}, {h.x, h.y, -h.z},
                            {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
    hexahedron(mesh, material, f, c, joint);
}

void wedge(Mesh& mesh, int material, const Frame& f, glm::vec3 s, float taper, int joint) {
    const glm::vec3 h = s * 0.5f;
    // Taper 0 gives a plain box. Depth 0.3 with taper 0.8 puts the top's back edge at -0.15 + 0.24
    // = 0.09, leaving 0.06 of top; at 1 the top closes to an edge and triangle drops it.
    const float back = -h.z + s.z * taper;
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
                            {-h.x, -h.y, h.z},  {-h.x, h.y, back}, {h.x, h.y, back},
                            {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
    hexahedron(mesh, material, f, c, joint);
}

void tube(Mesh& mesh, int material, const Frame& f, float r0, float r1, float length, int sides,
          int joint) {
    const float step = 6.28318530718f / static_cast<float>(sides);
    auto ring = [&](float r, float z, int i) {
        // start half a step round so that a four-sided tube stands on a flat face
        const float a = (static_cast<float>(i) + 0.5f) * step;
        return f.point({r * std::cos(a), r * std::sin(a), z});
    };
    const glm::vec3 c0 = f.point({0, 0, 0}), c1 = f.point({0, 0, length});
    for (int i = 0; i < sides; ++i) {
        // Wrapping makes the last facet end on exactly the first one's points, so no crack opens.
        const int j = (i + 1) % sides;
        glm::vec3 a0 = ring(r0, 0, i), b0 = ring(r0, 0, j), a1 = ring(r1, length, i),
                  b1 = ring(r1, length, j);
        // At a zero radius two corners coincide and triangle discards that half, leaving one
        // triangle per side.
        mesh.quad(material, a0, b0, b1, a1, joint);
        if (r0 > 0)
            mesh.triangle(material, c0, b0, a0, joint);
        if (r1 > 0)
            mesh.triangle(material, c1, a1, b1, joint);
    }
}

void ball(Mesh& mesh, int material, const Frame& f, float radius, int rings, int segments,
          int joint) {
    auto at = [&](int ring, int seg) {
        const float theta = 3.14159265359f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 6.28318530718f * static_cast<float>(seg) / static_cast<float>(segments);
        return f.point({radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                        radius * std::sin(theta) * std::sin(phi)});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // The poles get single triangles here because the sine of a rounded pi is not quite
            // zero, so a sliver at the bottom could pass the degenerate test. With 4 rings and 7
            // segments this gives 7 + 28 + 7 = 42 triangles.
            if (r == 0)
                mesh.triangle(material, a, c, d, joint);
            else if (r == rings - 1)
                mesh.triangle(material, a, b, d, joint);
            else
                mesh.quad(material, a, b, c, d, joint);
        }
}

} // namespace modelgen

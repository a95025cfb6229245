#pragma once
// Low-poly meshes built from primitives, flat-shaded: every triangle has its own three vertices
// and its face's normal, so the facets read as in hand-made low-poly art. A part is added in
// the mesh's space through a transform; each triangle keeps its material and, for skinned
// models, the one joint that carries it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace modelgen {

struct Material {
    std::string name;
    glm::vec4 colour{1.0f}; // sRGB, as an artist picks it; written linear
    float metallic = 0.0f;
    float roughness = 0.8f;
    glm::vec3 emissive{0.0f}; // linear
    bool blend = false;       // see-through (alpha < 1)
    bool doubleSided = false;
};

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    int joint = -1;
};

struct Mesh {
    // one triangle list per material, in the order materials are first used
    struct Group {
        int material;
        std::vector<Vertex> vertices; // three per triangle
    };
    std::vector<Group> groups;

    void triangle(int material, glm::vec3 a, glm::vec3 b, glm::vec3 c, int joint = -1);
    void quad(int material, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, int joint = -1);
    bool empty() const { return groups.empty(); }

private:
    Group& group_(int material);
};

// A placement: translate, then each piece's own shape in that frame.
struct Frame {
    glm::mat4 m{1.0f};
    static Frame at(glm::vec3 t);
    Frame moved(glm::vec3 t) const;
    Frame turned(float degrees, glm::vec3 axis) const;
    Frame scaled(glm::vec3 s) const;
    glm::vec3 point(glm::vec3 p) const { return glm::vec3(m * glm::vec4(p, 1.0f)); }
};

// Parts, each centred on the frame's origin unless said otherwise.
void box(Mesh& mesh, int material, const Frame& f, glm::vec3 size, int joint = -1);
// Along +Z, from z = 0 to z = length, `sides` facets; radii at the two ends may differ (a cone
// when one is 0).
void tube(Mesh& mesh, int material, const Frame& f, float r0, float r1, float length, int sides,
          int joint = -1);
// A wedge: a box whose top face is shrunk towards the back (-Z) by `taper` (0..1) of its depth.
void wedge(Mesh& mesh, int material, const Frame& f, glm::vec3 size, float taper, int joint = -1);
// A low sphere (rings x segments), centred on the frame.
void ball(Mesh& mesh, int material, const Frame& f, float radius, int rings, int segments,
          int joint = -1);

} // namespace modelgen

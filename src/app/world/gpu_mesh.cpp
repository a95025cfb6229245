/*
 * Puts meshes into GL buffers, records their layout in a vertex array, and builds box geometry in
 * plain vectors that upload can take. Attributes 0 to 4 advance per vertex from the primitive's
 * own buffer, while 5 to 10 advance per instance from one buffer shared by all primitives. upload
 * aims the latter at the first instance, and pointInstances can move them to another.
 */
#include "app/world/gpu_mesh.h"

#include <algorithm>
#include <cstddef>

#include "app/gl.h"

namespace garrison {

GpuMeshes::GpuMeshes(uint32_t instanceBuffer) : instanceBuffer_(instanceBuffer) {}

// The instance buffer is not deleted here: it was handed in by name. Pointers returned by upload
// end with this object.
GpuMeshes::~GpuMeshes() {
    for (auto& p : primitives_) {
        glDeleteVertexArrays(1, &p->vao);
        glDeleteBuffers(1, &p->vertexBuffer);
        glDeleteBuffers(1, &p->indexBuffer);
        if (p->texture)
            glDeleteTextures(1, &p->texture);
    }
}

const GpuPrimitive* GpuMeshes::upload(const std::vector<MeshVertex>& vertices,
                                      const std::vector<uint32_t>& indices,
                                      const MeshMaterial& material, bool skinned) {
    auto p = std::make_unique<GpuPrimitive>();
    p->skinned = skinned;
    p->baseColour = material.baseColour;
    p->metallic = material.metallic;
    p->roughness = material.roughness;
    p->emissive = material.emissive;
    p->indexCount = static_cast<int>(indices.size());
    if (skinned)
        p->rest = vertices;

    // The bounding sphere is taken round the axis-aligned box: corners (0,0,0) and (2,4,4) give
    // centre (1,2,2) and radius 3. It encloses the vertices but may be larger than the tightest
    // sphere.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Without vertices lo and hi keep their huge starting values, so the bounds stay at zero
    // instead.
    if (!vertices.empty()) {
        p->boundsCentre = (lo + hi) * 0.5f;
        p->boundsRadius = glm::length(hi - lo) * 0.5f;
    }

    glGenVertexArrays(1, &p->vao);
    // Stays bound until the instance attributes are set, because the vertex array records the
    // attribute pointers and the index buffer binding made meanwhile.
    glBindVertexArray(p->vao);
    glGenBuffers(1, &p->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, p->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    auto attrib = [](GLuint at, GLint n, size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(MeshVertex, position));
    attrib(1, 3, offsetof(MeshVertex, normal));
    attrib(2, 2, offsetof(MeshVertex, uv));
    attrib(3, 4, offsetof(MeshVertex, joints));
    attrib(4, 4, offsetof(MeshVertex, weights));
    glGenBuffers(1, &p->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint at = 5; at <= 10; ++at) {
        glEnableVertexAttribArray(at);
        // A divisor of 1 steps the attribute once per instance rather than per vertex.
        glVertexAttribDivisor(at, 1);
    }
    pointInstances(*p, instanceBuffer_, 0);
    glBindVertexArray(0);

    // Without usable pixels the texture name stays 0, which the destructor tests.
    if (!material.texturePixels.empty() && material.textureWidth > 0 &&
        material.textureHeight > 0) {
        glGenTextures(1, &p->texture);
        glBindTexture(GL_TEXTURE_2D, p->texture);
        // sRGB texels: sampling returns linear colours, as the lighting wants
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, material.textureWidth,
                     material.textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     material.texturePixels.data());
        // The minifying filter below reads mipmaps; without them the texture would be incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    primitives_.push_back(std::move(p));
    // Each primitive has its own heap allocation, so this pointer stays good as the vector grows.
    return primitives_.back().get();
}

void pointInstances(const GpuPrimitive& p, uint32_t instanceBuffer, size_t firstInstance) {
    (void)p; // the caller has bound p's vertex array
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    size_t base = firstInstance * sizeof(GpuInstance);
    // Six vec4s make a 96-byte instance. For firstInstance 3 the base is 288, and the tint,
    // attribute 9, starts at 288 + 64 = 352.
    for (GLuint i = 0; i < 6; ++i)
        glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
}

void boxMesh(std::vector<MeshVertex>& v, std::vector<uint32_t>& idx, const glm::vec3& centre,
             const glm::vec3& size) {
    // six faces, each wound counter-clockwise seen from outside
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The face's up direction must not be parallel to n, or the cross product below would be
        // zero; the top and bottom faces therefore use z.
        glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::vec3 b = glm::cross(a, n); // b x a = n: counter-clockwise seen from outside
        // Taken per face, so the indices stay right when v already holds other shapes. Corners are
        // not shared between faces, as each needs its own normal.
        auto base = static_cast<uint32_t>(v.size());
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : s) {
            MeshVertex mv;
            // For n = (1,0,0), a is (0,1,0) and b is (0,0,-1), so the first corner is
            // (0.5,-0.5,0.5) before scaling; with size (2,4,6) it lies at centre + (1,-2,3), with
            // uv (0,0).
            mv.position = centre + (n * 0.5f + b * (0.5f * c[0]) + a * (0.5f * c[1])) * size;
            mv.normal = n;
            mv.uv = {c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f};
            v.push_back(mv);
        }
        // Two triangles split the face along the diagonal from corner 0 to corner 2, both keeping
        // the corners' winding.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            idx.push_back(base + k);
    }
}

} // namespace garrison

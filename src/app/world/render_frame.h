#pragma once
// What one frame of the world asks the renderer to draw: plain data, filled from the runtime's
// state by WorldScene and consumed by Renderer. Every vector is reused from frame to frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace garrison {

struct GpuPrimitive;

// Which passes draw an item: a character near the viewer is drawn in full but casts the shadow
// of its simpler self.
enum DrawPasses : uint8_t { kViewPass = 1, kShadowPass = 2, kBothPasses = 3 };

// One mesh primitive placed in the world. `model` maps the mesh's own (glTF) space to the world;
// skinned primitives are already posed: their vertices are RenderFrame::posed from `posedBase`.
struct DrawItem {
    const GpuPrimitive* primitive = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f}; // multiplies the material's base colour (linear)
    float posedBase = 0;  // first posed vertex of this instance (exact up to 2^24)
    uint8_t passes = kBothPasses;
    float glow = 0;   // extra emissive, in units of the base colour (hit flashes, embers)
    float radius = 0; // bounding sphere in the world, for culling; 0 = never culled
    glm::vec3 centre{0.0f};
};

struct PointLight {
    glm::vec3 position{0.0f};
    float radius = 1;       // metres at which it has faded out
    glm::vec3 colour{1.0f}; // linear, times intensity
};

// A camera-facing sprite. Colours are linear and premultiplied: alpha 0 with a colour adds light
// (embers, sparks, flashes), alpha 1 covers what is behind (smoke, dust).
struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.1f; // metres across
    glm::vec4 colour{1.0f};
};

// A repeatable scatter for effects: the same number always gives the same value in [0, 1], so
// particles placed from it look the same in every replay.
inline float hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / 16777215.0f;
}

struct Camera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0, 0, 1};
    float fovY = 1.0471976f; // radians
    float nearPlane = 0.05f, farPlane = 400.0f;
};

// The six planes bounding what `viewProj` sees, each a normal (xyz) and a distance (w): a point
// p is inside when dot(normal, p) + w >= 0 for all six.
inline void frustumPlanes(const glm::mat4& viewProj, glm::vec4 out[6]) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i)
        row[i] = glm::vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    out[0] = row[3] + row[0];
    out[1] = row[3] - row[0];
    out[2] = row[3] + row[1];
    out[3] = row[3] - row[1];
    out[4] = row[3] + row[2];
    out[5] = row[3] - row[2];
    for (int i = 0; i < 6; ++i)
        out[i] /= glm::length(glm::vec3(out[i]));
}

// The sphere lies wholly outside one of the planes.
inline bool sphereOutside(const glm::vec4 planes[6], const glm::vec3& centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), centre) + planes[i].w < -radius)
            return true;
    return false;
}

struct Atmosphere {
    glm::vec3 sunDirection{0.35f, 0.8f, 0.45f}; // towards the sun, normalised
    glm::vec3 sunColour{1.75f, 1.65f, 1.45f};
    glm::vec3 skyZenith{0.16f, 0.30f, 0.56f};
    glm::vec3 skyHorizon{0.50f, 0.56f, 0.62f}; // also the fog's colour
    glm::vec3 groundBounce{0.30f, 0.27f, 0.20f};
    float fogDensity = 0.007f; // per metre
    float flash = 0;           // 0..1: the lightning's light on the whole scene
    float shadowExtent = 45;   // metres round the viewer that cast and catch shadows
};

// The posed vertices' texture is 1,024 vertices wide and at most 2,048 rows high; past that a
// frame's further poses are not drawn (some 2,500 distinct soldier poses in one frame).
constexpr size_t kMaxPosedVertices = size_t{1024} * 2048;

struct RenderFrame {
    Camera camera;
    Camera handCamera; // the weapon in hand: its own near plane, never clipped by walls
    Atmosphere atmosphere;
    std::vector<DrawItem> world;
    std::vector<DrawItem> hand;
    // skinned vertices in this frame's poses, two texels each: position (w 1), normal (w 0)
    std::vector<glm::vec4> posed;
    std::vector<PointLight> lights;
    std::vector<Particle> particles;
    std::vector<Particle> handParticles; // the muzzle flash, drawn with the weapon
    void clear() {
        world.clear();
        hand.clear();
        posed.clear();
        lights.clear();
        particles.clear();
        handParticles.clear();
        atmosphere.flash = 0;
    }
};

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int drawn = 0;  // items that passed culling
    int culled = 0; // items outside the view
};

} // namespace garrison

/*
 * Draws a RenderFrame with OpenGL in a fixed order: sun shadow map, opaque world, sky, particles,
 * weapon in hand, then anti-aliasing into the caller's target. upload_() culls and sorts each item
 * list into batches whose instances all go into one shared array, which render() sends to the GPU
 * once before drawBatches_() reads ranges of it. Skinned vertices arrive already posed and travel
 * in a float texture that the skinned programs fetch from. The passes depend on the depth, blend
 * and culling state left by the one before, so moving a step means checking that state. The
 * constructor, destructor and render() all need the GL context to be current.
 */
#include "app/desktop/world/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace garrison {

namespace {

// Both the size of the depth texture and the divisor that gives the shadow texel's size in metres,
// which render() uses for snapping.
constexpr int kShadowSize = 2048;
// place() in the shader finds a vertex with "& 1023" and ">> 10", so this number and those must
// change together. Vertex 2,500 is column 452 of row 2.
constexpr int kPosedPerRow = 1024; // a row of the posed texture: 1,024 vertices of 2 texels
// Must match the length of the light arrays and the loop bound in the lit fragment shader.
constexpr int kMaxLights = 8;
// Measured to the near side of the bounding sphere, because upload_() adds the item's radius to
// it.
constexpr float kCharacterShadowRange = 25.0f; // metres from the eye

// Shared by the lit and the depth pass: instancing, and the posed vertices of skinned primitives.
// Each pass has two programs, one built with SKINNED and one without: a software rasteriser
// runs both sides of a branch, so a static wall must not carry a character's vertex fetch.
const char* kPlaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iTint;
layout(location = 10) in vec4 iExtra;
#ifdef SKINNED
uniform highp sampler2D uPosed;
#endif
void place(out vec4 world, out vec3 normal) {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef SKINNED
    // skinned on the CPU, once for every copy in this pose: this copy's vertices start at
    // iExtra.x, and the index buffer's values count from there
    int i = int(iExtra.x + 0.5) + gl_VertexID;
    ivec2 at = ivec2((i & 1023) * 2, i >> 10);
    vec4 p = vec4(texelFetch(uPosed, at, 0).xyz, 1.0);
    vec3 n = texelFetch(uPosed, at + ivec2(1, 0), 0).xyz;
#else
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#endif
    world = model * p;
    normal = mat3(model) * n;
}
)";

// Goes in front of the vertex source, so that place() is compiled with its fetch from uPosed. The
// fragment sources are the same for both programs of a pass.
const std::string kSkinned = "#define SKINNED\n";

// Places the vertex once and projects it twice, for the viewer and for the sun. vSun stays
// undivided and sunShadow() divides it by w for each pixel.
const std::string kLitVertex = std::string(kPlaceVertex) + R"(
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;
out vec4 vSun;
out float vGlow;
void main() {
    vec4 world;
    vec3 normal;
    place(world, normal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv;
    vTint = iTint;
    vGlow = iExtra.y;
    vSun = uSunViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Filmic curve and sRGB encoding, shared by everything that writes colour.
const char* kOutput = R"(
vec3 toDisplay(vec3 linear) {
    vec3 x = max(linear, vec3(0.0));
    vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return pow(mapped, vec3(1.0 / 2.2));
}
)";

// Adds up ambient, sun, point lights, lightning and glow in linear light, then fogs and encodes
// the result. sunShadow() returns 1 outside the map, so ground beyond it is lit and not dark. Its
// bias grows from 0.0015 facing the sun to 0.0035 edge on. A point light of radius 10 seen at 5
// keeps (1 - 0.5) squared, a quarter of its strength, and reaches exactly 0 at its radius. With a
// density of 0.007, fog covers about half the colour at 100 m. The normal is flipped on back faces
// so that both sides are lit.
const std::string kLitFragment = std::string(kOutput) + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;
in vec4 vSun;
in float vGlow;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform float uMetallic;
uniform float uRoughness;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadow;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGroundBounce;
uniform float uFogDensity;
uniform float uFlash;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColour[8];
out vec4 fragColour;

float sunShadow(vec3 n) {
    vec3 p = vSun.xyz / vSun.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, uSunDirection), 0.0));
    // four filtered taps: each compares a 2x2 block, so the edge is smoothed over 3x3 texels
    float t = 0.75 / float(textureSize(uShadow, 0).x);
    float lit = texture(uShadow, vec3(p.xy + vec2(-t, -t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(t, -t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(-t, t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(t, t), p.z - bias));
    return lit * 0.25;
}

void main() {
    vec4 base = uBase * vTint;
    if (uHasTexture) base *= texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorld);
    vec3 diffuse = base.rgb * (1.0 - uMetallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, uMetallic);
    float shininess = mix(256.0, 4.0, uRoughness);

    // hemisphere ambient: the sky above, the ground's bounce below
    vec3 ambient = mix(uGroundBounce, uSkyZenith * 1.4, n.y * 0.5 + 0.5) * 0.55;
    vec3 colour = ambient * (diffuse + f0 * 0.25);

    float nl = max(dot(n, uSunDirection), 0.0);
    vec3 h = normalize(uSunDirection + toEye);
    float glint = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    colour += uSunColour * sunShadow(n) * nl * (diffuse + f0 * glint);

    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uLightPosition[i].w, 0.0, 1.0);
        float l = max(dot(n, d / max(dist, 1e-4)), 0.0);
        colour += uLightColour[i] * (fade * fade) * l * diffuse;
    }
    // the lightning lights everything from above, shadows and all, in a cold white
    colour += vec3(1.5, 1.6, 2.0) * uFlash * (0.35 + 0.65 * max(n.y, 0.0)) * diffuse;
    colour += uEmissive + base.rgb * vGlow;

    float fog = 1.0 - exp(-uFogDensity * distance(vWorld, uEye));
    vec3 fogColour = uSkyHorizon * (1.0 + 0.9 * uFlash) + vec3(0.05, 0.06, 0.1) * uFlash;
    fragColour = vec4(toDisplay(mix(colour, fogColour, fog)), 1.0);
}
)";

// Uses the same place() as the lit pass, so a shape casts its shadow from exactly where it is
// drawn.
const std::string kDepthVertex = std::string(kPlaceVertex) + R"(
uniform mat4 uViewProj;
void main() {
    vec4 world;
    vec3 normal;
    place(world, normal);
    gl_Position = uViewProj * world;
}
)";

// The colour goes nowhere, since the shadow framebuffer has no colour attachment. Depth is the
// pass's only result.
const char* kDepthFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// One triangle covering the screen; each pixel looks along its own ray.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the line between them as the view ray.
// The exponent of 0.55 makes the horizon colour give way quickly: at a height of 0.1 the zenith
// already has a share of about 0.28. The two powers of the sun term give a small bright disc and a
// wide faint halo. It ends in the same toDisplay() as the lit shader, so sky and fogged ground
// match.
const std::string kSkyFragment = std::string(kOutput) + R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSunDirection;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform float uFlash;
out vec4 fragColour;
void main() {
    vec4 nearPoint = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 colour = mix(uSkyHorizon, uSkyZenith, pow(up, 0.55));
    if (ray.y < 0.0) colour = uSkyHorizon * (1.0 + ray.y * 0.3);
    float sun = max(dot(ray, uSunDirection), 0.0);
    colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 900.0) * 6.0 + pow(sun, 12.0) * 0.25);
    colour *= 1.0 + 0.9 * uFlash;
    colour += vec3(0.05, 0.06, 0.1) * uFlash;
    fragColour = vec4(toDisplay(colour), 1.0);
}
)";

const std::string kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;  // centre, size
layout(location = 2) in vec4 iColour; // premultiplied, linear
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vCorner = aCorner;
    vColour = iColour;
    vec3 world = iPlace.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPlace.w);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// r is the squared distance from the centre, so the quad's corners, where it is 2, are cut away to
// leave a disc. Halfway out r is 0.25 and the strength 0.5625. Alpha is softened along with the
// colour, so a sprite with alpha 0 still only adds light.
const std::string kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float soft = (1.0 - r) * (1.0 - r);
    vec4 c = vColour * soft;
    // blended in display space: a square root is near enough to sRGB for soft sprites
    fragColour = vec4(sqrt(max(c.rgb, vec3(0.0))), c.a);
}
)";

// Anti-aliasing after the fact (FXAA, in its small console form): where the luma changes
// across a pixel, blend along the edge's direction. A fixed cost a pixel, whatever the scene
// holds, which software rasterisers pay far more easily than multisampling.
const char* kFxaaVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFxaaFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColour;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 nw = texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 m = texture(uScene, vUv).rgb;
    float lNw = luma(nw), lNe = luma(ne), lSw = luma(sw), lSe = luma(se), lM = luma(m);
    float lMin = min(lM, min(min(lNw, lNe), min(lSw, lSe)));
    float lMax = max(lM, max(max(lNw, lNe), max(lSw, lSe)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColour = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
    float reduce = max((lNw + lNe + lSw + lSe) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                               texture(uScene, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    fragColour = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

} // namespace

// In lit_ and depth_, entry 0 is the static program and entry 1 the skinned one; drawBatches_()
// picks between them by that index.
Renderer::Renderer()
    : lit_{{"the world's lit shader", kLitVertex, kLitFragment},
           {"the characters' lit shader", kSkinned + kLitVertex, kLitFragment}},
      depth_{{"the shadow shader", kDepthVertex, kDepthFragment},
             {"the characters' shadow shader", kSkinned + kDepthVertex, kDepthFragment}},
      sky_("the sky shader", kSkyVertex, kSkyFragment),
      sprite_("the particle shader", kSpriteVertex, kSpriteFragment),
      fxaa_("the anti-aliasing shader", kFxaaVertex, kFxaaFragment) {
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &particleBuffer_);
    // GpuMeshes is given the instance buffer's name, so the buffer must be generated first.
    meshes_ = std::make_unique<GpuMeshes>(instanceBuffer_);
    // The sky and anti-aliasing triangles get their positions from gl_VertexID, but a core profile
    // still requires some vertex array to be bound for a draw.
    glGenVertexArrays(1, &emptyVao_);

    // In triangle strip order: bottom left, bottom right, top left, top right.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records whichever buffer is bound at the time, so this bind has to
    // come between the corner attribute and the two per-particle ones.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    // Position and size are read together as one vec4, and the colour starts right after them.
    // This depends on the order of the fields in Particle.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), nullptr);
    // A divisor of 1 moves the attribute on once per sprite and not once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                          reinterpret_cast<const void*>(sizeof(glm::vec4)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    glGenTextures(1, &posedTexture_);
    glBindTexture(GL_TEXTURE_2D, posedTexture_);
    // The default minifying filter expects mipmaps. Without this the texture would be incomplete
    // and its fetches would not return the data.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    posedRows_ = 1;
    // One row of 1,024 vertices, each of 2 texels of 4 floats, gives 8,192 zeros. render()
    // enlarges the texture when a frame needs more rows.
    std::vector<float> zero(kPosedPerRow * 8, 0.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPosedPerRow * 2, posedRows_, 0, GL_RGBA, GL_FLOAT,
                 zero.data());

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends the results of four depth
    // comparisons, which sunShadow() counts on for its soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A sample is lit when its depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // depth only: OpenGL 3.3 wants the missing colour said out loud to call this complete
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Texture units are fixed here for good: 0 for posed vertices, 1 for the shadow map, 2 for the
    // material's texture. Sampler uniforms belong to the program and keep their values, so the
    // drawing code only has to bind textures to those units.
    for (const GlProgram& lit : lit_) {
        glUseProgram(lit.id());
        glUniform1i(lit.uniform("uPosed"), 0);
        glUniform1i(lit.uniform("uShadow"), 1);
        glUniform1i(lit.uniform("uTexture"), 2);
    }
    glUseProgram(depth_[1].id());
    glUniform1i(depth_[1].uniform("uPosed"), 0);
    glUseProgram(fxaa_.id());
    glUniform1i(fxaa_.uniform("uScene"), 0);
    glUseProgram(0);

    order_.reserve(4096);
    instances_.reserve(4096);
}

Renderer::~Renderer() {
    // Released by hand so that the meshes' GL objects go before the instance buffer they were set
    // up with.
    meshes_.reset();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &posedTexture_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    // The scene targets do not exist until the first render() has called resize_().
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteTextures(1, &sceneColour_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
}

// Creates the scene's colour and depth targets on first use and gives them new storage when the
// size changes; with the same size it does nothing. The names are kept, so the destructor has one
// set to delete. It leaves sceneFbo_ bound when it does work, and render() binds its own
// framebuffer before drawing.
void Renderer::resize_(int width, int height) {
    if (width == width_ && height == height_ && sceneFbo_)
        return;
    width_ = width;
    height_ = height;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColour_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear filtering matters here, because the anti-aliasing shader samples between texel
    // centres.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
}

// Makes batches for one pass but sends nothing to the GPU: instances are appended to instances_,
// and each batch remembers where its range begins. The caller clears instances_ once before the
// first list, not between lists. order_ and distance_ are scratch space reused by each call.
void Renderer::upload_(const std::vector<DrawItem>& items, uint8_t pass, const glm::mat4& viewProj,
                       bool cull, std::vector<Batch>& batches, const glm::vec3& eye,
                       float skinnedRange) {
    batches.clear();
    glm::vec4 planes[6];
    frustumPlanes(viewProj, planes);
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        if (!d.primitive || d.primitive->indexCount == 0 || !(d.passes & pass))
            continue;
        if (cull && d.radius > 0 && sphereOutside(planes, d.centre, d.radius)) {
            // Counted per pass, so an item outside both the sun's box and the view counts twice.
            ++stats_.culled;
            continue;
        }
        // With a range of 25 and a radius of 1, a character is kept up to 26 m from the eye. Items
        // dropped here are not counted as culled.
        if (d.primitive->skinned && glm::length(d.centre - eye) > skinnedRange + d.radius)
            continue;
        order_.push_back(i);
    }
    // One batch per primitive: the draw calls follow the kinds of things, not their number.
    // Inside a batch, and batch after batch, near things go first, so that what they hide is
    // rejected by the depth test before its pixels are shaded.
    distance_.resize(items.size());
    // Indexed by the item's place in items, not by its rank in order_, so the sort below can look
    // distances up while it moves indices about. The distance is to the near side of the sphere
    // and goes negative when the eye is inside it.
    for (size_t i : order_)
        distance_[i] =
            items[i].radius > 0 ? glm::length(items[i].centre - eye) - items[i].radius : 0.0f;
    // Comparing addresses only brings equal primitives together; which primitive comes first does
    // not matter, as the batches are sorted again below.
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        if (items[a].primitive != items[b].primitive)
            return items[a].primitive < items[b].primitive;
        return distance_[a] < distance_[b];
    });
    for (size_t k = 0; k < order_.size(); ++k) {
        const DrawItem& d = items[order_[k]];
        GpuInstance g;
        // glm stores a matrix as four columns in a row, which is the order in which the shader
        // rebuilds it from iModel0 to iModel3.
        std::memcpy(g.model, glm::value_ptr(d.model), sizeof g.model);
        g.tint = d.tint;
        // Read as iExtra.x and iExtra.y in the shaders. posedBase only matters to the skinned
        // programs.
        g.extra = glm::vec4(d.posedBase, d.glow, 0.0f, 0.0f);
        // Items A, B, A arrive here sorted as A, A, B and become two batches with counts 2 and 1.
        // The start index counts from the beginning of instances_, including what earlier lists
        // put there.
        if (batches.empty() || batches.back().primitive != d.primitive)
            batches.push_back({d.primitive, instances_.size(), 0, 0.0f});
        instances_.push_back(g);
        ++batches.back().count;
        // The items of a batch are sorted by distance, so its first one is also its nearest.
        if (batches.back().count == 1)
            batches.back().nearest = distance_[order_[k]];
    }
    // static things first, then the characters: one change of program a pass
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        // True only when a is static and b is skinned. Reordering batches is harmless to the
        // instances, since each batch carries its own start and count.
        if (a.primitive->skinned != b.primitive->skinned)
            return b.primitive->skinned;
        return a.nearest < b.nearest;
    });
    stats_.drawn += static_cast<int>(order_.size());
}

// Expects the per-pass uniforms to be set on both programs already and sets only what changes with
// the primitive. When lit is false, material values and textures are skipped, as the depth shaders
// have no use for them.
void Renderer::drawBatches_(const std::vector<Batch>& batches, const GlProgram programs[2],
                            bool lit) {
    const GlProgram* current = nullptr;
    GLint uBase = -1, uEmissive = -1, uMetallic = -1, uRoughness = -1, uHasTexture = -1;
    for (const Batch& b : batches) {
        const GpuPrimitive& p = *b.primitive;
        // Uniform locations belong to one program, so they are looked up again at each change. The
        // order made by upload_() keeps that to one change from static to skinned.
        if (const GlProgram* want = &programs[p.skinned ? 1 : 0]; want != current) {
            current = want;
            glUseProgram(current->id());
            uBase = current->uniform("uBase");
            uEmissive = current->uniform("uEmissive");
            uMetallic = current->uniform("uMetallic");
            uRoughness = current->uniform("uRoughness");
            uHasTexture = current->uniform("uHasTexture");
        }
        glBindVertexArray(p.vao);
        pointInstances(p, instanceBuffer_, b.first);
        if (lit) {
            glUniform4fv(uBase, 1, glm::value_ptr(p.baseColour));
            glUniform3fv(uEmissive, 1, glm::value_ptr(p.emissive));
            glUniform1f(uMetallic, p.metallic);
            glUniform1f(uRoughness, p.roughness);
            // Tells the shader to skip the lookup for a flat colour, so a texture left on unit 2
            // by an earlier batch has no effect.
            glUniform1i(uHasTexture, p.texture ? 1 : 0);
            if (p.texture) {
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, p.texture);
                // Unit 0 is made active again, so the posed vertices bound there stay put and
                // later binds do not land on the material's unit.
                glActiveTexture(GL_TEXTURE0);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        // 36 indices drawn 10 times count as 120 triangles.
        stats_.triangles += static_cast<int64_t>(p.indexCount / 3) * static_cast<int64_t>(b.count);
    }
    glBindVertexArray(0);
}

// Sprites are drawn in the order of the list, without sorting. Blending and depth writes are left
// to the caller, which turns them on and off around each call.
void Renderer::drawParticles_(const std::vector<Particle>& particles, const Camera& camera) {
    if (particles.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // Grows at least twofold to keep reallocations rare: 101 particles with room for 100 make room
    // for 200. New storage goes under the same buffer name, so quadVao_ still points at it.
    if (particles.size() > particleCapacity_) {
        particleCapacity_ = std::max(particles.size(), particleCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(Particle)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)), particles.data());
    glUseProgram(sprite_.id());
    glm::mat4 viewProj = camera.projection * camera.view;
    glUniformMatrix4fv(sprite_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // the view's rows are the camera's axes in the world
    glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    // glm indexes by column first, so fixing the second index at 1 reads a row.
    glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    glUniform3fv(sprite_.uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(sprite_.uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(quadVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int64_t>(particles.size()) * 2;
    glBindVertexArray(0);
}

// Fills both lit programs, because a batch list may use either. render() calls it again for the
// hand, whose camera has its own matrices and eye; the sun's matrix stays the same, so the weapon
// receives the world's shadows.
void Renderer::setLitUniforms_(const RenderFrame& f, const Camera& camera,
                               const glm::mat4& sunViewProj) {
    const Atmosphere& a = f.atmosphere;
    glm::mat4 viewProj = camera.projection * camera.view;
    // the nearest lights win when there are more than the shader takes
    int n = std::min<int>(static_cast<int>(f.lights.size()), kMaxLights);
    glm::vec4 positions[kMaxLights];
    glm::vec3 colours[kMaxLights];
    // Lights are taken in list order, so the order in which the frame was filled decides which
    // ones are kept beyond the eighth.
    for (int i = 0; i < n; ++i) {
        positions[i] = glm::vec4(f.lights[i].position, f.lights[i].radius);
        colours[i] = f.lights[i].colour;
    }
    for (const GlProgram& lit : lit_) {
        glUseProgram(lit.id());
        glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(lit.uniform("uSunViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
        glUniform3fv(lit.uniform("uSunDirection"), 1, glm::value_ptr(a.sunDirection));
        glUniform3fv(lit.uniform("uSunColour"), 1, glm::value_ptr(a.sunColour));
        glUniform3fv(lit.uniform("uSkyZenith"), 1, glm::value_ptr(a.skyZenith));
        glUniform3fv(lit.uniform("uSkyHorizon"), 1, glm::value_ptr(a.skyHorizon));
        glUniform3fv(lit.uniform("uGroundBounce"), 1, glm::value_ptr(a.groundBounce));
        glUniform1f(lit.uniform("uFogDensity"), a.fogDensity);
        glUniform1f(lit.uniform("uFlash"), a.flash);
        glUniform3fv(lit.uniform("uEye"), 1, glm::value_ptr(camera.eye));
        glUniform1i(lit.uniform("uLightCount"), n);
        // With no lights the arrays are left unset, and the shader's loop stops at once on a count
        // of 0.
        if (n > 0) {
            glUniform4fv(lit.uniform("uLightPosition"), n, glm::value_ptr(positions[0]));
            glUniform3fv(lit.uniform("uLightColour"), n, glm::value_ptr(colours[0]));
        }
    }
}

void Renderer::render(const RenderFrame& f, int width, int height, uint32_t target) {
    stats_ = RenderStats{};
    // A window can shrink to nothing. At least one pixel keeps the targets valid and the texel
    // size below finite.
    width = std::max(width, 1);
    height = std::max(height, 1);
    resize_(width, height);
    const Atmosphere& a = f.atmosphere;

    // The sun's box follows the viewer, snapped to whole shadow texels so that its edges do not
    // crawl as the player walks.
    glm::vec3 focus = f.camera.eye + f.camera.forward * (a.shadowExtent * 0.5f);
    // With an extent of 45 the box is 90 m across, so a texel covers about 0.044 m.
    float texel = 2.0f * a.shadowExtent / kShadowSize;
    // The view starts at the world's origin and depends on the sun alone, so the texel grid stays
    // still while the viewer moves. Another up vector is used for a sun almost overhead, where
    // lookAt would have two parallel axes.
    glm::mat4 sunView =
        glm::lookAt(glm::vec3(0.0f), -a.sunDirection,
                    std::abs(a.sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    glm::vec3 f3 = glm::vec3(sunView * glm::vec4(focus, 1.0f));
    // With texels of 0.0439, a focus at 10.03 becomes 228 whole texels, about 10.02.
    f3 = glm::floor(f3 / texel) * texel;
    // View space looks down negative z, so the focus lies at depth -f3.z. Reaching 200 either way
    // takes in casters well outside the box's width, towards the sun.
    glm::mat4 sunProj =
        glm::ortho(f3.x - a.shadowExtent, f3.x + a.shadowExtent, f3.y - a.shadowExtent,
                   f3.y + a.shadowExtent, -f3.z - 200.0f, -f3.z + 200.0f);
    glm::mat4 sunViewProj = sunProj * sunView;
    glm::mat4 viewProj = f.camera.projection * f.camera.view;
    glm::mat4 handViewProj = f.handCamera.projection * f.handCamera.view;

    // All three lists below share this array, so it is emptied once here and uploaded once after
    // the last of them.
    instances_.clear();
    // Characters cast shadows near the viewer only: far away their shadows are a few texels
    // and skinning them in the sun's pass would cost as much as drawing them.
    upload_(f.world, kShadowPass, sunViewProj, true, shadowBatches_, f.camera.eye,
            kCharacterShadowRange);
    upload_(f.world, kViewPass, viewProj, true, worldBatches_, f.camera.eye, 1e30f);
    // The weapon is not culled and is gathered for the view pass only, so it casts no shadow.
    upload_(f.hand, kViewPass, handViewProj, false, handBatches_, f.camera.eye, 1e30f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The storage is only reallocated when it is too small. Its old contents are lost, which is
    // fine because the whole array is written next.
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(GpuInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!instances_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(instances_.size() * sizeof(GpuInstance)),
                        instances_.data());

    glActiveTexture(GL_TEXTURE0);
    // Stays on unit 0 through the shadow, world and hand passes, until the anti-aliasing step puts
    // the scene's colour there.
    glBindTexture(GL_TEXTURE_2D, posedTexture_);
    if (!f.posed.empty()) {
        const size_t vertices = std::min(f.posed.size() / 2, kMaxPosedVertices);
        // Rounds up: 2,500 vertices need 3 rows.
        int rows = static_cast<int>((vertices + kPosedPerRow - 1) / kPosedPerRow);
        if (rows > posedRows_) {
            posedRows_ = std::max(rows, posedRows_ * 2);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPosedPerRow * 2, posedRows_, 0, GL_RGBA,
                         GL_FLOAT, nullptr);
        }
        // Whole rows go up as one rectangle and the last partial row by itself. For 2,500 vertices
        // that is 2 rows and then 452 vertices; sending 3 full rows would read past the end of the
        // list.
        int full = static_cast<int>(vertices / kPosedPerRow);
        if (full > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPosedPerRow * 2, full, GL_RGBA, GL_FLOAT,
                            f.posed.data());
        int rest = static_cast<int>(vertices % kPosedPerRow);
        if (rest > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest * 2, 1, GL_RGBA, GL_FLOAT,
                            f.posed.data() + static_cast<size_t>(full) * kPosedPerRow * 2);
    }

    // 1. shadow
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    // thin walls and leaves cast from both sides; the bias in the lit pass takes the acne
    glDisable(GL_CULL_FACE);
    // Pushes the stored depths slightly away from the sun, more on steep surfaces, which adds to
    // the bias in the shader.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (const GlProgram& depth : depth_) {
        glUseProgram(depth.id());
        glUniformMatrix4fv(depth.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(sunViewProj));
    }
    drawBatches_(shadowBatches_, depth_, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Must come back on before the next clear, or the scene's colour would be neither cleared nor
    // drawn.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // 2. opaque
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // The shadow map is complete by now and no longer the render target, so it can be read from.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    setLitUniforms_(f, f.camera, sunViewProj);
    drawBatches_(worldBatches_, lit_, true);

    // 3. sky, only where nothing was drawn
    glDisable(GL_CULL_FACE);
    // The sky triangle lies at depth 1, the same value the buffer was cleared to, so GL_LESS would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    // Stays off for the particles too: they are hidden by walls but do not hide one another.
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id());
    glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.uniform("uSunDirection"), 1, glm::value_ptr(a.sunDirection));
    glUniform3fv(sky_.uniform("uSkyZenith"), 1, glm::value_ptr(a.skyZenith));
    glUniform3fv(sky_.uniform("uSkyHorizon"), 1, glm::value_ptr(a.skyHorizon));
    glUniform1f(sky_.uniform("uFlash"), a.flash);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);

    // 4. particles
    glEnable(GL_BLEND);
    // Colours are premultiplied, so the source is added whole and alpha only says how much of the
    // background is kept.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawParticles_(f.particles, f.camera);
    glDisable(GL_BLEND);

    // 5. hand
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (!f.hand.empty() || !f.handParticles.empty()) {
        // Forgets the world's depth so the weapon is drawn over walls it would otherwise poke
        // into. The mask was turned back on above because this clear needs it.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        setLitUniforms_(f, f.handCamera, sunViewProj);
        drawBatches_(handBatches_, lit_, true);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The flash is still tested against the weapon's depth, but its soft sprites leave no
        // depth of their own.
        glDepthMask(GL_FALSE);
        drawParticles_(f.handParticles, f.handCamera);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // 6. anti-aliasing, into the target
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // The triangle must cover the target whatever depth the target may hold.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(fxaa_.id());
    // One pixel's step in texture coordinates, which the shader multiplies its offsets by.
    glUniform2f(fxaa_.uniform("uTexel"), 1.0f / static_cast<float>(width),
                1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    // The target stays bound with depth testing and blending off. The next frame's shadow pass
    // turns depth testing on again.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

} // namespace garrison

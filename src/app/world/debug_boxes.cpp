/*
 * Turns the solid objects of the loaded scenes into coloured boxes, draws them with a ground grid,
 * and finds the object under a pixel. Each draw() stores the camera matrix and picture size and
 * rebuilds the box list before it looks at `visible`; pick() then casts a ray through that stored
 * state, so its answers are as old as the last draw. The type lookup waits for the first draw.
 * Cube and grid vertices are uploaded once in the constructor, and boxes differ only by model
 * matrix and colour.
 */
#include "app/world/debug_boxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/gl.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "platform/physics/collider.h"

namespace garrison {

namespace {

constexpr glm::vec3 kSky{0.55f, 0.66f, 0.78f};

// 36 vertices of the unit cube centred on the origin: position, then normal.
void cubeVertices(std::vector<float>& out) {
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& n : faces) {
        glm::vec3 normal(n[0], n[1], n[2]);
        // `a` must not be parallel to the normal, or the cross product below would be zero. For
        // the top face, normal (0,1,0), a = (1,0,0) gives b = (0,0,-1), and the first corner is
        // (-0.5, 0.5, 0.5).
        glm::vec3 a = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 b = glm::cross(normal, a);
        glm::vec3 c = normal * 0.5f;
        glm::vec3 corners[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f,
                                c + a * 0.5f + b * 0.5f, c - a * 0.5f + b * 0.5f};
        // Two triangles share the diagonal from corner 0 to corner 2. Six faces of six vertices
        // make the 36 that drawCube passes to OpenGL.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            out.insert(out.end(),
                       {corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z});
        }
    }
}

// Expects six floats per vertex, so the stride is 24 bytes and the normal starts at byte 12. The
// buffer must be bound before the attribute pointers are set, because the vertex array records
// whichever buffer is bound then. The caller owns both returned names.
GLuint makeVao(GLuint& vbo, const std::vector<float>& data) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return vao;
}

// Multiplies the scales up the parent chain axis by axis, without regard to rotations in between.
// The absolute value keeps mirrored objects at positive sizes: (1,2,1) under a parent of (-2,1,1)
// gives (2,2,1).
glm::vec3 worldScale(const Object& o) {
    glm::dvec3 s = o.local().scale;
    for (const Object* p = o.parent(); p; p = p->parent())
        s *= p->local().scale;
    return glm::abs(glm::vec3(s));
}

// A kind whose type was not found is null and counts as not carried.
bool carries(const Object& o, const TypeInfo* type) {
    return type && o.get(*type);
}

} // namespace

DebugBoxes::DebugBoxes() {
    program_ = GlProgram::fromFiles("the F1 overlay", "debug_boxes.vert", "debug_boxes.frag");
    uViewProj_ = program_.uniform("uViewProj");
    uModel_ = program_.uniform("uModel");
    uColour_ = program_.uniform("uColour");
    uLit_ = program_.uniform("uLit");
    uEye_ = program_.uniform("uEye");
    uSky_ = program_.uniform("uSky");

    std::vector<float> data;
    cubeVertices(data);
    cubeVao_ = makeVao(cubeVbo_, data);

    // A line every 2 m out to 100 m, lifted a little off the ground so it never flickers.
    data.clear();
    for (int i = -50; i <= 50; ++i) {
        float d = static_cast<float>(i) * 2.0f;
        data.insert(data.end(), {d, 0.01f, -100.0f, 0, 1, 0, d, 0.01f, 100.0f, 0, 1, 0});
        data.insert(data.end(), {-100.0f, 0.01f, d, 0, 1, 0, 100.0f, 0.01f, d, 0, 1, 0});
    }
    // 101 steps of two lines, two vertices each, give 404 vertices.
    gridVertices_ = static_cast<int>(data.size() / 6);
    gridVao_ = makeVao(gridVbo_, data);
    boxes_.reserve(256);
}

// The OpenGL context must still be current here, as the names are deleted through it.
DebugBoxes::~DebugBoxes() {
    glDeleteVertexArrays(1, &cubeVao_);
    glDeleteBuffers(1, &cubeVbo_);
    glDeleteVertexArrays(1, &gridVao_);
    glDeleteBuffers(1, &gridVbo_);
}

void DebugBoxes::findKinds_(Engine&) {
    kinds_ = ViewTypes::find();
    kindsFound_ = true;
}

void DebugBoxes::addBox_(Object& o, const glm::vec3& centre, const glm::vec3& size,
                         const glm::mat4& turn, const glm::vec4& colour) {
    Box b;
    b.object = &o;
    // Read from right to left: the unit cube is sized along its own axes, then turned, then moved
    // to its centre.
    b.model = glm::translate(glm::mat4(1.0f), centre) * turn * glm::scale(glm::mat4(1.0f), size);
    // extents of the turned box, for picking
    glm::vec3 half(0.0f);
    // Each turned axis adds its absolute share to the world extents. A box of size (2,1,4) turned
    // 90 degrees about y gets half extents (2, 0.5, 1). At slanted angles the extents are larger
    // than the box itself, so a pick can hit just outside its drawn corners.
    for (int i = 0; i < 3; ++i)
        half += glm::abs(glm::vec3(turn[i])) * (size[i] * 0.5f);
    b.lo = centre - half;
    b.hi = centre + half;
    b.colour = colour;
    boxes_.push_back(b);
}

void DebugBoxes::collectObject_(Object& o) {
    if (!o.shown() || &o == viewer_)
        return;
    auto* collider =
        kinds_[kCollider] ? static_cast<Collider*>(o.get(*kinds_[kCollider])) : nullptr;
    auto* kitEnemy =
        kinds_[kKitEnemy] ? static_cast<KitEnemy*>(o.get(*kinds_[kKitEnemy])) : nullptr;
    bool gameEnemy = carries(o, kinds_[kGameEnemy]);
    bool gunModel = carries(o, kinds_[kGunModel]);
    if (!collider && !kitEnemy && !gameEnemy && !gunModel)
        return;
    if (collider && !collider->enabled())
        collider = nullptr;

    glm::vec3 pos(o.position());
    glm::vec3 scale = worldScale(o);
    glm::mat4 turn = glm::mat4_cast(glm::quat(o.rotation()));

    if (gunModel) {
        // a body along the barrel and a grip below it, so the model shows which way it points
        constexpr glm::vec4 steel{0.30f, 0.33f, 0.37f, 1.0f};
        addBox_(o, pos, glm::vec3(0.16f, 0.22f, 1.3f) * scale, turn, steel);
        glm::vec3 grip = glm::vec3(turn * glm::vec4(0.0f, -0.22f, -0.32f, 0.0f)) * scale;
        addBox_(o, pos + grip, glm::vec3(0.12f, 0.34f, 0.16f) * scale, turn, steel * 0.8f);
        return;
    }
    // The order of the tests decides the colour: an enemy keeps its enemy colour even if its
    // collider is a trigger. Only a KitEnemy can be marked dead here.
    glm::vec4 colour{0.58f, 0.60f, 0.64f, 1.0f};
    bool dead = false;
    if (kitEnemy) {
        dead = kitEnemy->dead();
        colour = dead ? glm::vec4(0.30f, 0.22f, 0.20f, 1.0f) : glm::vec4(0.80f, 0.18f, 0.14f, 1.0f);
    } else if (gameEnemy) {
        colour = {0.90f, 0.48f, 0.12f, 1.0f};
    } else if (collider && collider->isTrigger) {
        colour = {0.30f, 0.85f, 0.45f, 0.35f};
    }
    if (collider) {
        // colliders are never turned by rotation, and are sized by their own object's scale
        // alone, as the physics sizes them
        glm::vec3 centre = pos + glm::vec3(collider->center);
        glm::vec3 own = glm::vec3(o.local().scale);
        // A sphere's size.x is taken as its radius, so 0.5 under a scale of 2 gives a cube 2 wide.
        // Other shapes hold full edge lengths.
        glm::vec3 size =
            collider->shape == Collider::Shape::sphere
                ? glm::vec3(2.0f * std::abs(static_cast<float>(collider->size.x) * own.x))
                : glm::abs(glm::vec3(collider->size) * own);
        addBox_(o, centre, size, glm::mat4(1.0f), colour);
        return;
    }
    // An enemy without a collider stands on its position, a person's size; a dead one lies down.
    glm::vec3 size = dead ? glm::vec3(0.8f, 0.35f, 1.8f) : glm::vec3(0.8f, 1.8f, 0.8f);
    addBox_(o, pos + glm::vec3(0.0f, size.y * 0.5f, 0.0f), size * scale, turn, colour);
}

void DebugBoxes::collect_(Engine& engine) {
    boxes_.clear();
    auto visit = [this](Object& o) { collectObject_(o); };
    if (Scene* s = engine.currentScene())
        s->forEach(visit);
    engine.persistentScene().forEach(visit);
}

void DebugBoxes::draw(Engine& engine, const glm::mat4& viewProj, const glm::vec3& eye,
                      const Object* viewer, int width, int height, bool visible) {
    if (!kindsFound_)
        findKinds_(engine);
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    viewProj_ = viewProj;
    eye_ = eye;
    viewer_ = viewer;
    // Must follow the assignment of viewer_, which collectObject_ compares against to leave the
    // camera's object out.
    collect_(engine);
    if (!visible)
        return;

    glViewport(0, 0, width_, height_);
    // Only depth is cleared: the picture stays, and nothing in the world can hide the grid or the
    // boxes.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_.id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(uEye_, 1, glm::value_ptr(eye_));
    glUniform3fv(uSky_, 1, glm::value_ptr(kSky));

    auto drawCube = [this](const glm::mat4& model, const glm::vec4& colour, float lit) {
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(uColour_, 1, glm::value_ptr(colour));
        glUniform1f(uLit_, lit);
        glDrawArrays(GL_TRIANGLES, 0, 36);
    };

    glBindVertexArray(gridVao_);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
    glUniform4f(uColour_, 0.30f, 0.35f, 0.22f, 1.0f);
    glUniform1f(uLit_, 0.0f);
    glDrawArrays(GL_LINES, 0, gridVertices_);

    glBindVertexArray(cubeVao_);
    // every box see-through, over the world, without writing depth: the models show inside
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The cap brings opaque colours down to 0.45, while a trigger's 0.35 stays as it is.
    for (const Box& b : boxes_)
        drawCube(b.model, glm::vec4(glm::vec3(b.colour), std::min(b.colour.a, 0.45f)), 1.0f);
    // Depth writes must come back on, since glClear leaves the depth buffer untouched while they
    // are masked.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

Object* DebugBoxes::pick(int x, int y) const {
    // The half aims at the pixel's centre: x = 0 in a width of 800 gives -0.99875. The y axis is
    // flipped because pixels count downwards.
    float nx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width_) - 1.0f;
    float ny = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
    glm::mat4 inverse = glm::inverse(viewProj_);
    glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
    glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    // Left unnormalised, so t runs from 0 at the near plane to 1 at the far plane.
    glm::vec3 dir = glm::vec3(farPoint) / farPoint.w - from;

    Object* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    for (const Box& b : boxes_) {
        // The object may have gone or been hidden since the boxes were collected, so both are
        // tested again.
        Object* o = b.object.get();
        if (!o || !o->shown())
            continue;
        // slab test against the box's world-aligned extents
        float t0 = 0.0f, t1 = 1.0f;
        bool hit = true;
        for (int i = 0; i < 3 && hit; ++i) {
            // A ray parallel to this pair of faces would divide by almost zero; it can hit only if
            // it starts between them.
            if (std::abs(dir[i]) < 1e-8f) {
                hit = from[i] >= b.lo[i] && from[i] <= b.hi[i];
                continue;
            }
            float a = (b.lo[i] - from[i]) / dir[i], c = (b.hi[i] - from[i]) / dir[i];
            if (a > c)
                std::swap(a, c);
            // Keeps the stretch of ray inside all the slabs so far. Spans of 0.2 to 0.5 and 0.4 to
            // 0.7 leave 0.4 to 0.5; once the start passes the end, the box is missed.
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
            hit = t0 <= t1;
        }
        // On equal distances the box collected first wins, as when the ray starts inside several
        // boxes and t0 is 0 for each.
        if (hit && t0 < bestT) {
            bestT = t0;
            best = o;
        }
    }
    return best;
}

} // namespace garrison

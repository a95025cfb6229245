#include "app/world/world_scene.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "level/enemy_damage.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"
#include "platform/fx/model.h"
#include "platform/kit/kit.h"
#include "platform/physics/collider.h"

namespace garrison {

namespace {

constexpr float kFovY = 1.0471976f; // 60 degrees
// A soldier's "attack" is one blow: it lands this far into the animation, which then recovers
// until kStrikeEnds (tools/modelgen/characters.cpp).
constexpr double kStrikeLands = 0.35;
constexpr double kStrikeEnds = 0.8;

glm::vec3 worldScale(const Object& o) {
    glm::dvec3 s = o.local().scale;
    for (const Object* p = o.parent(); p; p = p->parent())
        s *= p->local().scale;
    return glm::vec3(s);
}

glm::mat4 worldMatrix(const Object& o) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(o.position())) *
           glm::mat4_cast(glm::quat(o.rotation())) * glm::scale(glm::mat4(1.0f), worldScale(o));
}

bool under(const Object& o, const Object* ancestor) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// the palette's colours, given as sRGB and used in linear light
glm::vec4 srgb(float r, float g, float b) {
    return glm::vec4(std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f), 1.0f);
}

struct Block {
    glm::vec3 centre, size;
};

// A model made here: boxes as one mesh on one node named after it, and any further nodes.
ModelAsset& standInModel(ModelLibrary& models, const char* name,
                         std::initializer_list<Block> blocks, const MeshMaterial& material,
                         std::initializer_list<GltfNode> more = {}) {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> i;
    for (const Block& b : blocks)
        boxMesh(v, i, b.centre, b.size);
    ModelAsset& m = models.builtIn(name);
    m.meshes.push_back({models.meshes().upload(v, i, material, false)});
    m.rig.nodes.push_back(GltfNode{.name = name, .mesh = 0});
    m.rig.nodes.insert(m.rig.nodes.end(), more);
    finishModel(m);
    return m;
}

} // namespace

WorldScene::WorldScene(ModelLibrary& models) : models_(models) {
    tracks_.reserve(2048);
    blasts_.reserve(16);
    systemsStarted_.reserve(64);
    fieldText_.reserve(64);

    // stand-ins for objects that carry no model: a box, a figure and a gun, made here
    auto paint = [](const glm::vec4& colour) {
        MeshMaterial m;
        m.baseColour = colour;
        return m;
    };
    box_ = &standInModel(models_, "box", {{glm::vec3(0.0f), glm::vec3(1.0f)}},
                         paint(srgb(0.58f, 0.60f, 0.62f)));
    figure_ = &standInModel(models_, "figure",
                            {{{0, 0.45f, 0}, {0.34f, 0.9f, 0.26f}},  // legs
                             {{0, 1.2f, 0}, {0.5f, 0.62f, 0.3f}},    // body
                             {{0, 1.65f, 0}, {0.24f, 0.26f, 0.26f}}, // head
                             {{0.33f, 1.2f, 0.1f}, {0.14f, 0.55f, 0.14f}},
                             {{-0.33f, 1.2f, 0.1f}, {0.14f, 0.55f, 0.14f}}},
                            paint(srgb(0.72f, 0.2f, 0.14f)));
    MeshMaterial steel = paint(srgb(0.30f, 0.32f, 0.35f));
    steel.metallic = 0.6f;
    steel.roughness = 0.45f;
    gun_ = &standInModel(
        models_, "gun",
        {{{0, 0.06f, 0.22f}, {0.07f, 0.1f, 0.6f}},    // body and barrel
         {{0, -0.05f, 0.0f}, {0.05f, 0.14f, 0.07f}}}, // grip
        steel, {GltfNode{.name = "muzzle", .parent = 0, .translation = {0, 0.06f, 0.53f}}});
    ground_ = &standInModel(models_, "ground", {{{0, -0.05f, 0}, {400.0f, 0.1f, 400.0f}}},
                            paint(srgb(0.42f, 0.45f, 0.30f)));
}

void WorldScene::findKinds_(Engine& engine) {
    kinds_ = ViewTypes::find();
    registryKey_ = &engine.registry();
}

const std::string& WorldScene::modelFile_(Component& model) {
    // the runtime's own component: its file read in place, without a copy every frame
    if (auto* m = componentCast<Model>(&model))
        return m->fileFor(model.object().name());
    const FieldInfo* f = model.type().field("file");
    fieldText_ = f && f->text ? f->text(&model) : std::string();
    return fieldText_;
}

void WorldScene::placeCamera_(Engine& engine, int width, int height) {
    viewer_ = nullptr;
    throughPlayer_ = false;
    for (Kind k : {kPlayer, kOrbitView}) {
        if (!kinds_[k])
            continue;
        if (Component* c = engine.findOne(*kinds_[k], true)) {
            viewer_ = &c->object();
            throughPlayer_ = k == kPlayer;
            break;
        }
    }
    glm::vec3 eye, forward, up;
    if (viewer_) {
        glm::dquat q = viewer_->rotation();
        eye = glm::vec3(viewer_->position());
        forward = glm::vec3(q * glm::dvec3(0, 0, 1));
        up = glm::vec3(q * glm::dvec3(0, 1, 0));
    } else {
        // nobody to look through: an overview from behind the origin
        eye = {0.0f, 8.0f, -16.0f};
        forward = glm::normalize(-eye);
        up = glm::normalize(glm::vec3(0, 1, 0) - forward * forward.y);
    }
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    // The engine's frame is left-handed (Z forward); OpenGL's eye space looks down -Z, so the
    // view flips Z.
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = -forward[i];
    }
    view[3][0] = -glm::dot(right, eye);
    view[3][1] = -glm::dot(up, eye);
    view[3][2] = glm::dot(forward, eye);
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    camera_.view = view;
    camera_.eye = eye;
    camera_.forward = forward;
    camera_.fovY = kFovY;
    camera_.nearPlane = 0.1f;
    camera_.farPlane = 500.0f;
    camera_.projection = glm::perspective(kFovY, aspect, camera_.nearPlane, camera_.farPlane);
}

WorldScene::Track& WorldScene::track_(Object& o, double now) {
    Track& t = tracks_[&o];
    if (t.object.get() != &o) {
        // new, or another object now lives at a destroyed one's address
        t = Track{};
        t.object = &o;
        t.lastPosition = o.position();
        t.seen = now;
        t.lastHitPoints = -1;
    }
    return t;
}

void WorldScene::prune_(uint64_t frame) {
    // once a second of frames: forget objects not drawn for a while
    if (frame % 60 != 0)
        return;
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = (!it->second.object || it->second.frame + 120 < frame) ? tracks_.erase(it)
                                                                    : std::next(it);
    for (auto it = systemsStarted_.begin(); it != systemsStarted_.end();)
        it = it->second < -0.5 ? systemsStarted_.erase(it) : std::next(it);
}

void WorldScene::enemyPose_(Engine& engine, Object& o, const ModelAsset& m, Pose& pose,
                            float& glow) {
    const double now = engine.time().time;
    Track& t = track_(o, now);
    t.frame = engine.time().frame;
    float hp = 100;
    bool dead = false;
    bool attacking = false; // the game's own enemy never swings at the player
    bool holds = false;     // and never moves: it waits on guard
    double strike = -1;     // seconds into the blow under way, or -1
    if (auto* kit =
            kinds_[kKitEnemy] ? static_cast<KitEnemy*>(o.get(*kinds_[kKitEnemy])) : nullptr) {
        hp = kit->hitPoints;
        dead = kit->dead();
        attacking = kit->attacking();
        // the blow is drawn round the moment it lands: the wind-up before, the recovery after
        double since = now - kit->lastBlowAt(), next = kit->nextBlowIn();
        if (attacking && since >= 0 && since < kStrikeEnds - kStrikeLands)
            strike = kStrikeLands + since;
        else if (attacking && next >= 0 && next < kStrikeLands)
            strike = kStrikeLands - next;
    } else if (auto* game = kinds_[kGameEnemy]
                                ? static_cast<EnemyDamage*>(o.get(*kinds_[kGameEnemy]))
                                : nullptr) {
        hp = game->hitpoints;
        dead = game->dead() || hp <= 0;
        holds = true;
    }
    if (t.lastHitPoints >= 0 && hp < t.lastHitPoints) {
        t.hitAt = now;
        firstPerson_.enemyHit(glm::vec3(o.position()) + glm::vec3(0, 1.1f, 0));
    }
    t.lastHitPoints = hp;
    if (dead && t.deathAt < 0)
        t.deathAt = now;
    glm::dvec3 p = o.position();
    if (glm::length(p - t.lastPosition) > 1e-4)
        t.moveAt = now;
    t.lastPosition = p;

    // Looping animations start at one of four phases, so a squad does not march in lockstep,
    // and run in steps of 1/30 s: copies in the same step share one pose (ModelLibrary::emit).
    const auto phase = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&o) >> 6) % 4;
    auto pick = [&](const char* name, double since, bool loop) {
        int a = m.animation(name);
        if (a < 0)
            return false;
        if (loop)
            since += m.rig.animations[static_cast<size_t>(a)].duration * 0.25 * phase;
        pose.animation = a;
        pose.time = static_cast<float>(std::floor(since * 30.0) / 30.0);
        pose.loop = loop;
        return true;
    };
    // a body lies where it fell: the death animation holds its last frame
    if (dead && pick("death", now - t.deathAt, false))
        return;
    if (now - t.hitAt < 0.35 && pick("hit", now - t.hitAt, false)) {
        glow = 0.6f * static_cast<float>(1.0 - (now - t.hitAt) / 0.35);
        return;
    }
    if (strike >= 0 && pick("attack", strike, false))
        return;
    if (holds && pick("guard", now - t.seen, true))
        return;
    if (now - t.moveAt < 0.2 && pick("walk", now - t.seen, true))
        return;
    if (pick("idle", now - t.seen, true))
        return;
    pick("walk", 0.0, false);
}

void WorldScene::standIn_(Object& o, const glm::mat4& world, RenderFrame& frame) {
    Pose still;
    bool kitEnemy = kinds_[kKitEnemy] && o.get(*kinds_[kKitEnemy]);
    bool gameEnemy = kinds_[kGameEnemy] && o.get(*kinds_[kGameEnemy]);
    if (kitEnemy || gameEnemy) {
        glm::vec4 tint(1.0f);
        float glow = 0;
        const ModelAsset& figure = *figure_;
        enemyPose_(*engine_, o, figure, still, glow);
        glm::mat4 w = world;
        if (gameEnemy)
            tint = srgb(0.95f, 0.55f, 0.15f) / srgb(0.72f, 0.2f, 0.14f);
        if (auto* kit = kitEnemy ? static_cast<KitEnemy*>(o.get(*kinds_[kKitEnemy])) : nullptr;
            kit && kit->dead())
            w = w * glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
        // a game enemy stands on its collider's floor, not in its middle
        auto* body = gameEnemy && kinds_[kCollider]
                         ? static_cast<Collider*>(o.get(*kinds_[kCollider]))
                         : nullptr;
        if (body) {
            float floor =
                static_cast<float>(body->center.y) -
                (body->shape == Collider::Shape::sphere ? static_cast<float>(body->size.x)
                                                        : 0.5f * static_cast<float>(body->size.y));
            w = glm::translate(glm::mat4(1.0f), glm::vec3(0, floor, 0)) * w;
        }
        tint.a = 1.0f;
        models_.emit(figure, w, still, tint, glow, frame.world, frame.posed);
        return;
    }
    // a showroom gun whose look is a model on a child (turned and scaled there) needs none here
    if (kinds_[kGunModel] && o.get(*kinds_[kGunModel]) && !modelBelow_(o)) {
        glm::mat4 w = world * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
        models_.emit(*gun_, w, still, glm::vec4(1.0f), 0.0f, frame.world, frame.posed);
        return;
    }
    // A world made of models draws its colliders only in the developer's overlay; a scene
    // with no model at all (a test, a component tried alone) shows them as boxes.
    auto* collider = kinds_[kCollider] && !modelsInScene_
                         ? static_cast<Collider*>(o.get(*kinds_[kCollider]))
                         : nullptr;
    if (collider && collider->enabled() && !collider->isTrigger) {
        // colliders are never turned by rotation
        glm::vec3 size = collider->shape == Collider::Shape::sphere
                             ? glm::vec3(2.0f * std::abs(static_cast<float>(collider->size.x)))
                             : glm::abs(glm::vec3(collider->size));
        size *= glm::abs(worldScale(o));
        glm::mat4 w =
            glm::translate(glm::mat4(1.0f), glm::vec3(o.position()) + glm::vec3(collider->center)) *
            glm::scale(glm::mat4(1.0f), size);
        models_.emit(*box_, w, still, glm::vec4(1.0f), 0.0f, frame.world, frame.posed);
    }
}

void WorldScene::particles_(Engine& engine, Object& o, Component& c, RenderFrame& frame) {
    auto& ps = static_cast<ParticleSystem&>(c);
    const double now = engine.time().time;
    auto [it, fresh] = systemsStarted_.try_emplace(&o, now);
    if (fresh || it->second < -0.5)
        it->second = now;
    const float t = static_cast<float>(now - it->second);
    const glm::vec3 at(o.position());
    const float r = std::max(ps.radius, 0.05f);
    const auto seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&o) >> 4);
    auto h = [seed](uint32_t i, uint32_t k) { return hash01(seed * 7919u + i * 31u + k); };
    // Each particle is a function of its number and the time since the system began: nothing
    // is simulated, so a paused game holds every particle where it is.
    auto looping = [&](int count, float life, auto&& place) {
        for (int i = 0; i < count; ++i) {
            auto n = static_cast<uint32_t>(i);
            float birth = life * static_cast<float>(i) / static_cast<float>(count);
            if (t < birth && !ps.loop)
                continue;
            float age = std::fmod(t - birth + life * 64.0f, life);
            if (!ps.loop && t - birth > ps.duration)
                continue;
            place(n, age / life, age);
        }
    };
    switch (ps.look) {
    case ParticleSystem::Look::smoke:
        looping(48, 7.0f, [&](uint32_t n, float u, float age) {
            glm::vec3 p = at + glm::vec3((h(n, 1) - 0.5f) * r, age * 1.3f, (h(n, 2) - 0.5f) * r) +
                          glm::vec3(0.35f, 0, 0.2f) * age * age * 0.25f;
            float a = 0.6f * (1.0f - u) * std::min(1.0f, u * 8.0f);
            glm::vec3 grey = glm::vec3(0.05f + 0.05f * h(n, 3));
            frame.particles.push_back({p, 0.8f + 3.2f * u, glm::vec4(grey * a, a)});
        });
        break;
    case ParticleSystem::Look::embers:
        looping(36, 2.8f, [&](uint32_t n, float u, float age) {
            glm::vec3 p = at + glm::vec3((h(n, 1) - 0.5f) * r + std::sin(age * 3.0f + n) * 0.25f,
                                         age * (1.5f + h(n, 2)),
                                         (h(n, 3) - 0.5f) * r + std::cos(age * 2.0f + n) * 0.25f);
            float glow = (1.0f - u) * 2.5f;
            frame.particles.push_back({p, 0.09f, glm::vec4(1.0f, 0.35f, 0.06f, 0.0f) * glow});
        });
        break;
    case ParticleSystem::Look::dust:
        looping(60, 6.0f, [&](uint32_t n, float u, float age) {
            glm::vec3 p = at + glm::vec3((h(n, 1) - 0.5f) * r * 2.0f + age * 1.4f,
                                         0.2f + h(n, 2) * 1.6f + std::sin(age + n) * 0.2f,
                                         (h(n, 3) - 0.5f) * r * 2.0f + age * 0.5f);
            float a = 0.28f * std::sin(u * 3.14159f);
            glm::vec3 sand(0.55f, 0.45f, 0.30f);
            frame.particles.push_back({p, 1.4f + 1.2f * h(n, 4), glm::vec4(sand * a, a)});
        });
        break;
    case ParticleSystem::Look::sparks:
        looping(40, 0.9f, [&](uint32_t n, float u, float age) {
            glm::vec3 v((h(n, 1) - 0.5f) * 6.0f, 2.0f + h(n, 2) * 4.0f, (h(n, 3) - 0.5f) * 6.0f);
            glm::vec3 p = at + glm::vec3(0, 0.3f, 0) + v * age + glm::vec3(0, -4.9f * age * age, 0);
            if (p.y < at.y)
                return;
            frame.particles.push_back({p, 0.07f, glm::vec4(3.0f, 2.1f, 0.8f, 0.0f) * (1.0f - u)});
        });
        break;
    case ParticleSystem::Look::fireball: {
        // One burst: billows of fire that cover what is behind them and settle on their own
        // colours, yellow at first, then orange, then a sooty red going into smoke. Only the
        // small core of the first moments is white-hot.
        for (uint32_t n = 0; n < 28; ++n) {
            glm::vec3 dir =
                glm::normalize(glm::vec3(h(n, 1) - 0.5f, h(n, 2) * 0.9f, h(n, 3) - 0.5f) + 1e-3f);
            float life = 0.45f + 0.3f * h(n, 4);
            if (t > life)
                continue;
            float u = t / life;
            glm::vec3 p = at + glm::vec3(0, 0.9f, 0) + dir * (r * 1.6f * std::sqrt(u)) +
                          glm::vec3(0, u * 1.2f, 0);
            glm::vec3 hot(1.0f, 0.55f, 0.12f), warm(0.85f, 0.22f, 0.03f),
                soot(0.22f, 0.05f, 0.015f);
            glm::vec3 c =
                u < 0.4f ? glm::mix(hot, warm, u / 0.4f) : glm::mix(warm, soot, (u - 0.4f) / 0.6f);
            float a = 0.9f * (1.0f - u * u);
            frame.particles.push_back({p, (0.9f + 1.6f * std::sqrt(u)) * r, glm::vec4(c * a, a)});
        }
        if (t < 0.15f)
            frame.particles.push_back({at + glm::vec3(0, 1.0f, 0), 0.9f * r,
                                       glm::vec4(2.2f, 1.6f, 0.8f, 0.0f) * (1.0f - t / 0.15f)});
        break;
    }
    case ParticleSystem::Look::rain:
        // rain falls round the viewer, wherever the system sits
        for (uint32_t n = 0; n < 400; ++n) {
            float fall = std::fmod(t * 14.0f + h(n, 1) * 20.0f, 20.0f);
            glm::vec3 p = camera_.eye + glm::vec3((h(n, 2) - 0.5f) * 30.0f, 12.0f - fall,
                                                  (h(n, 3) - 0.5f) * 30.0f);
            frame.particles.push_back({p, 0.05f, glm::vec4(0.35f, 0.4f, 0.5f, 0.25f)});
        }
        break;
    }
}

void WorldScene::blastAftermath_(const glm::vec3& at, float t, uint32_t seed, RenderFrame& frame) {
    auto h = [seed](uint32_t i, uint32_t k) { return hash01(seed * 7919u + i * 31u + k); };
    // smoke: dark billows rising and spreading, drifting with the wind, thinning out
    for (uint32_t n = 0; n < 22; ++n) {
        float birth = 0.12f + 0.05f * static_cast<float>(n);
        float age = t - birth;
        float life = 2.6f + 1.2f * h(n, 1);
        if (age < 0 || age > life)
            continue;
        float u = age / life;
        glm::vec3 p = at +
                      glm::vec3((h(n, 2) - 0.5f) * 1.6f, 1.2f + age * (1.1f + 0.6f * h(n, 3)),
                                (h(n, 4) - 0.5f) * 1.6f) +
                      glm::vec3(0.5f, 0, 0.25f) * age * age * 0.2f;
        float a = 0.62f * (1.0f - u) * std::min(1.0f, age * 6.0f);
        glm::vec3 grey = glm::vec3(0.035f + 0.04f * h(n, 5));
        frame.particles.push_back({p, 1.3f + 3.0f * std::sqrt(u), glm::vec4(grey * a, a)});
    }
    // debris: dark chunks thrown out and falling back, lying where they land until they fade
    for (uint32_t n = 0; n < 16; ++n) {
        float yaw = 6.2831853f * h(n, 6);
        float out = 2.0f + 5.0f * h(n, 7), up = 5.0f + 6.0f * h(n, 8);
        float land = 2.0f * up / 9.8f;
        float s = std::min(t, land);
        glm::vec3 p = at + glm::vec3(std::cos(yaw) * out * s, 0.5f + up * s - 4.9f * s * s,
                                     std::sin(yaw) * out * s);
        p.y = std::max(p.y, at.y + 0.05f);
        float a = std::clamp((4.0f - t) / 0.8f, 0.0f, 1.0f);
        if (a <= 0)
            continue;
        glm::vec3 c = glm::vec3(0.05f, 0.04f, 0.035f) + glm::vec3(0.06f) * h(n, 9);
        frame.particles.push_back({p, 0.12f + 0.16f * h(n, 10), glm::vec4(c * a, a)});
    }
    // embers riding the first of the smoke
    for (uint32_t n = 0; n < 12; ++n) {
        float life = 0.8f + 0.8f * h(n, 11);
        if (t > life)
            continue;
        float u = t / life;
        glm::vec3 v((h(n, 12) - 0.5f) * 5.0f, 3.0f + 4.0f * h(n, 13), (h(n, 14) - 0.5f) * 5.0f);
        glm::vec3 p = at + glm::vec3(0, 0.8f, 0) + v * t + glm::vec3(0, -4.0f * t * t, 0);
        frame.particles.push_back({p, 0.08f, glm::vec4(1.2f, 0.45f, 0.08f, 0.0f) * (1.0f - u)});
    }
}

bool WorldScene::modelBelow_(const Object& o) const {
    for (const Object* c : o.children())
        if ((kinds_[kModel] && c->get(*kinds_[kModel])) || modelBelow_(*c))
            return true;
    return false;
}

bool WorldScene::inView_(const ModelAsset& m, const glm::mat4& world) const {
    glm::vec3 c = glm::vec3(world * ModelLibrary::mirror() * glm::vec4(m.boundsCentre, 1.0f));
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                            glm::length(glm::vec3(world[2]))});
    float r = m.boundsRadius * scale * 1.25f + 0.05f;
    return glm::length(c - shadowCentre_) < shadowRadius_ + r || !sphereOutside(planes_, c, r);
}

void WorldScene::visit_(Engine& engine, Object& o, RenderFrame& frame) {
    if (!o.shown() || o.destroying())
        return;
    const bool isViewer = &o == viewer_;
    const bool held = throughPlayer_ && viewer_ && under(o, viewer_);
    Component* model = nullptr;
    if (kinds_[kModel])
        if (Component* m = o.get(*kinds_[kModel]); m && m->enabled())
            model = m;

    if (!isViewer) {
        glm::mat4 world = worldMatrix(o);
        // what the player carries is drawn in the hand, placed relative to the player
        auto hold = [&](const ModelAsset* carried) {
            glm::mat4 viewerWorld =
                glm::translate(glm::mat4(1.0f), glm::vec3(viewer_->position())) *
                glm::mat4_cast(glm::quat(viewer_->rotation()));
            firstPerson_.held(carried, glm::inverse(viewerWorld) * world);
        };
        if (model) {
            const ModelAsset* asset = nullptr;
            const std::string& file = modelFile_(*model);
            error_.clear();
            asset = models_.get(file, &error_);
            if (!asset && !error_.empty())
                engine.log(error_); // once per file
            if (asset && held) {
                hold(asset);
            } else if (asset && !inView_(*asset, world)) {
                anyModel_ = true; // out of the view and too far to cast a shadow into it
            } else if (asset) {
                anyModel_ = true;
                Pose pose;
                float glow = 0;
                bool enemy = (kinds_[kKitEnemy] && o.get(*kinds_[kKitEnemy])) ||
                             (kinds_[kGameEnemy] && o.get(*kinds_[kGameEnemy]));
                if (enemy) {
                    enemyPose_(engine, o, *asset, pose, glow);
                } else if (!asset->rig.animations.empty()) {
                    // props with node animation (a flag, a spinning fan) play their first one
                    int idle = asset->animation("idle");
                    pose.animation = idle >= 0 ? idle : 0;
                    pose.time = static_cast<float>(engine.time().time);
                }
                models_.emit(*asset, world, pose, glm::vec4(1.0f), glow, frame.world, frame.posed);
            }
        } else if (held) {
            if (typeInfoOf<RackWeapon>() && o.get<RackWeapon>())
                hold(gun_);
        } else {
            standIn_(o, world, frame);
        }
    }

    if (kinds_[kLight])
        if (auto* light = static_cast<Light*>(o.get(*kinds_[kLight])); light && light->on()) {
            if (light->range > 0)
                frame.lights.push_back({glm::vec3(o.position()), light->range,
                                        glm::vec3(1.0f, 0.92f, 0.8f) * light->intensity});
            else
                frame.atmosphere.flash =
                    std::max(frame.atmosphere.flash, std::clamp(light->intensity, 0.0f, 1.0f));
        }
    if (kinds_[kParticles])
        if (auto* ps = static_cast<ParticleSystem*>(o.get(*kinds_[kParticles]))) {
            if (ps->isPlaying())
                particles_(engine, o, *ps, frame);
            else if (auto it = systemsStarted_.find(&o); it != systemsStarted_.end())
                it->second = -1; // starts afresh when it plays again
        }
    if (kinds_[kExplosion] && o.get(*kinds_[kExplosion])) {
        // a blast is remembered where it went off: its smoke outlives its objects
        Track& t = track_(o, engine.time().time);
        t.frame = engine.time().frame;
        bool known = false;
        for (const Blast& b : blasts_)
            known = known || b.object.get() == &o;
        if (!known) {
            Blast b{glm::vec3(o.position()), t.seen, &o, {}, false};
            if (const Scene* scene = o.scene())
                for (Object* root : scene->roots())
                    if (root != &o) {
                        b.scene = root;
                        b.inScene = true;
                        break;
                    }
            blasts_.push_back(b);
        }
    }
    for (Object* c : o.children())
        visit_(engine, *c, frame);
}

void WorldScene::collect(Engine& engine, int width, int height, RenderFrame& frame) {
    engine_ = &engine;
    if (registryKey_ != &engine.registry())
        findKinds_(engine);
    frame.clear();
    placeCamera_(engine, width, height);
    frame.camera = camera_;
    frame.handCamera = camera_;
    frame.handCamera.nearPlane = 0.01f;
    frame.handCamera.farPlane = 10.0f;
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    frame.handCamera.projection = glm::perspective(kFovY, aspect, 0.01f, 10.0f);

    anyModel_ = false;
    modelsInScene_ = kinds_[kModel] && !engine.all(*kinds_[kModel]).empty();
    models_.beginFrame(camera_);
    {
        // the view's planes, and the sphere round the viewer whose things can shadow the view
        frustumPlanes(camera_.projection * camera_.view, planes_);
        float extent = frame.atmosphere.shadowExtent;
        shadowCentre_ = camera_.eye + camera_.forward * (extent * 0.5f);
        shadowRadius_ = extent * 1.5f;
    }
    auto walk = [&](const Scene& s) {
        for (Object* r : s.roots())
            visit_(engine, *r, frame);
    };
    if (Scene* s = engine.currentScene())
        walk(*s);
    walk(engine.persistentScene());
    // a scene of boxes only (a test, a component tried alone) still gets a ground to stand on
    if (!anyModel_)
        models_.emit(*ground_, glm::mat4(1.0f), Pose{}, glm::vec4(1.0f), 0.0f, frame.world,
                     frame.posed);
    // Blasts: a warm light on what stands round them for the first half second, then smoke.
    const double now = engine.time().time;
    std::erase_if(blasts_, [&](const Blast& b) {
        return now - b.start > 4.5 || now < b.start || (b.inScene && !b.scene.get());
    });
    for (const Blast& b : blasts_) {
        auto since = static_cast<float>(now - b.start);
        if (since < 0)
            continue;
        if (since < 0.6f) {
            float u = since / 0.6f;
            frame.lights.push_back(
                {b.at + glm::vec3(0, 1.2f, 0), 12.0f, glm::vec3(3.2f, 1.6f, 0.5f) * (1.0f - u)});
        }
        // the same blast looks the same in every replay: its scatter follows its place
        auto cell = [](float v) {
            return static_cast<int32_t>(std::floor(std::clamp(v * 7.0f, -1e6f, 1e6f)));
        };
        auto seed = static_cast<uint32_t>(cell(b.at.x) * 131 + cell(b.at.z));
        blastAftermath_(b.at, since, seed, frame);
    }
    if (throughPlayer_ && viewer_)
        firstPerson_.collect(engine, kinds_, *viewer_, models_, frame);
    // the nearest point lights first: the shader takes a few
    glm::vec3 eye = camera_.eye;
    std::sort(frame.lights.begin(), frame.lights.end(),
              [&](const PointLight& a, const PointLight& b) {
                  return glm::length(a.position - eye) - a.radius <
                         glm::length(b.position - eye) - b.radius;
              });
    prune_(engine.time().frame);
}

} // namespace garrison

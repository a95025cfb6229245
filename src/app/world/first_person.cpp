#include "app/world/first_person.h"

#include "platform/core/codecs.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"

namespace garrison {

namespace {

constexpr double kRecoilTime = 0.12; // seconds of game time
constexpr double kTracerTime = 0.08;
constexpr double kSparkTime = 0.25;
constexpr double kReloadTime = 0.9;
constexpr double kSwitchTime = 0.45;
constexpr double kHurtTime = 0.7;
constexpr double kHitMarkerTime = 0.3;

float fade(double since, double length) {
    if (since < 0 || since >= length)
        return 0.0f;
    return static_cast<float>(1.0 - since / length);
}

// A small repeatable scatter, so the sparks of one shot look the same in every replay.
glm::vec3 scatter(uint32_t n) {
    return glm::vec3(hash01(n * 3 + 1), hash01(n * 3 + 2), hash01(n * 3 + 3)) * 2.0f - 1.0f;
}

// How long each class's flash lasts, in game time: a heavy shot burns longer.
double flashTime(GunClass c) {
    switch (c) {
    case GunClass::shotgun:
        return 0.08;
    case GunClass::sniper:
        return 0.07;
    case GunClass::rocketLauncher:
        return 0.12;
    case GunClass::machineGun:
        return 0.04;
    default:
        return 0.05;
    }
}

// A rocket flies at this speed, and never quicker than this nor slower than that.
constexpr float kRocketSpeed = 35.0f; // metres per second
constexpr double kRocketShortest = 0.15, kRocketLongest = 1.2;
constexpr double kTrailTime = 1.2; // seconds a puff of the rocket's trail hangs in the air

} // namespace

GunClass gunClassOf(std::string_view shotSound) {
    // the gun table's shot sounds, one per class (content/guns.json)
    struct Entry {
        std::string_view sound;
        GunClass gunClass;
    };
    static constexpr Entry kSounds[] = {
        {"ShotPistol", GunClass::pistol},  {"ShotRevolver", GunClass::pistol},
        {"ShotSmg", GunClass::machineGun}, {"ShotHeavy", GunClass::machineGun},
        {"ShotRifle", GunClass::rifle},    {"ShotShotgun", GunClass::shotgun},
        {"ShotSniper", GunClass::sniper},  {"ShotLauncher", GunClass::rocketLauncher},
    };
    for (const Entry& e : kSounds)
        if (e.sound == shotSound)
            return e.gunClass;
    return GunClass::rifle; // a gun the table does not know: the common look
}

void FirstPerson::collect(Engine& engine, const ViewTypes& types, const Object& viewer,
                          ModelLibrary& models, RenderFrame& frame) {
    const double now = engine.time().time;
    const double dt = std::max(0.0, now - lastTime_);
    lastTime_ = now;
    marks_ = HudMarks{};
    marks_.crosshair = true;

    auto* player = viewer.get<PlayerVitals>();
    const TypeInfo* rackType = types[ViewTypes::kRack];
    auto* rack = rackType ? static_cast<WeaponRack*>(engine.findOne(*rackType, true)) : nullptr;
    RackWeapon* weapon = rack ? rack->current() : nullptr;

    // walking: the bob follows the distance covered on the ground, so it stops with the player
    glm::dvec3 at = viewer.position();
    glm::dvec3 moved = at - lastPosition_;
    moved.y = 0;
    double step = glm::length(moved);
    if (step > 2.0)
        step = 0; // placed elsewhere, not walked
    lastPosition_ = at;
    walkPhase_ += step * 2.2;
    double speed = dt > 0 ? step / dt : 0;
    double walking = player && player->walkSpeed > 0 ? player->walkSpeed : 4.0;
    walkAmount_ += (std::min(speed / walking, 1.0) - walkAmount_) * std::min(1.0, dt * 10.0);

    if (weapon) {
        int slot = rack->currentWeapon;
        if (weapon_.get() != &weapon->object() || slot != lastSlot_) {
            if (lastSlot_ >= 0)
                switchAt_ = now;
            weapon_ = &weapon->object();
            lastSlot_ = slot;
            lastMagazine_ = weapon->magazine;
            lastAmmo_ = weapon->ammo;
            AudioSource* sound = weapon->shotSound.get();
            gunClass_ = gunClassOf(sound ? std::string_view(sound->object().name()) : "");
        } else {
            if (weapon->magazine < lastMagazine_)
                firedAt_ = now;
            else if (weapon->magazine > lastMagazine_ && weapon->ammo < lastAmmo_)
                reloadAt_ = now;
            lastMagazine_ = weapon->magazine;
            lastAmmo_ = weapon->ammo;
        }
    }
    if (player) {
        if (lastHitPoints_ >= 0 && player->hitPoints < lastHitPoints_) {
            hurtAt_ = now;
            // the wound came from the nearest enemy swinging at the player
            hurtFrom_ = false;
            double best = 1e18;
            if (const TypeInfo* enemyType = types[ViewTypes::kKitEnemy]) {
                for (Component* c : engine.all(*enemyType)) {
                    auto* e = static_cast<KitEnemy*>(c);
                    if (!e->object().shown() || !e->attacking())
                        continue;
                    glm::dvec3 to = e->object().position() - at;
                    to.y = 0;
                    double d = glm::length(to);
                    if (d < best && d > 1e-6) {
                        best = d;
                        glm::dvec3 f = viewer.rotation() * glm::dvec3(0, 0, 1);
                        f.y = 0;
                        glm::dvec3 right(f.z, 0, -f.x);
                        hurtAngle_ =
                            static_cast<float>(std::atan2(glm::dot(to, right), glm::dot(to, f)));
                        hurtFrom_ = true;
                    }
                }
            }
        }
        lastHitPoints_ = player->hitPoints;
        marks_.lowHealth =
            player->lowHealth()
                ? std::clamp(1.0f - player->hitPoints / player->lowHealthBelow, 0.3f, 1.0f)
                : 0.0f;
    }
    if (firedAt_ == now && enemyHitThisFrame_)
        hitAt_ = now;
    enemyHitThisFrame_ = false;
    marks_.hitMarker = fade(now - hitAt_, kHitMarkerTime);
    marks_.hurt = fade(now - hurtAt_, kHurtTime);
    marks_.hurtAngle = hurtAngle_;
    marks_.hurtFrom = hurtFrom_;

    // the hand: the held models, moved by walking, recoil, reload and switch
    glm::mat4 viewerWorld(1.0f);
    {
        glm::dquat q = viewer.rotation();
        viewerWorld = glm::translate(glm::mat4(1.0f), glm::vec3(at)) * glm::mat4_cast(glm::quat(q));
    }
    float bob = static_cast<float>(walkAmount_);
    float phase = static_cast<float>(walkPhase_);
    float recoil = fade(now - firedAt_, kRecoilTime);
    float reload = 0, lower = 0;
    if (double s = now - reloadAt_; s >= 0 && s < kReloadTime)
        reload = static_cast<float>(std::sin(s / kReloadTime * 3.14159265));
    if (double s = now - switchAt_; s >= 0 && s < kSwitchTime)
        lower = static_cast<float>(1.0 - s / kSwitchTime);
    glm::mat4 sway =
        glm::translate(glm::mat4(1.0f), glm::vec3(std::sin(phase) * 0.025f * bob,
                                                  -std::abs(std::cos(phase)) * 0.02f * bob -
                                                      0.35f * lower - 0.12f * reload,
                                                  -0.06f * recoil));
    sway = glm::rotate(sway, glm::radians(-8.0f * recoil - 25.0f * reload), glm::vec3(1, 0, 0));
    sway = glm::rotate(sway, glm::radians(30.0f * reload), glm::vec3(0, 0, 1));

    glm::vec3 muzzle(0.0f), barrel = frame.camera.forward;
    bool haveMuzzle = false;
    Pose still;
    for (const Held& h : held_) {
        glm::mat4 world = viewerWorld * sway * h.local;
        models.emit(*h.model, world, still, glm::vec4(1.0f), 0.0f, frame.hand, frame.posed);
        if (!haveMuzzle) {
            if (h.model->muzzle >= 0)
                muzzle = glm::vec3(models.nodeMatrix(*h.model, world, still, h.model->muzzle)[3]);
            else
                muzzle = glm::vec3(
                    world * ModelLibrary::mirror() *
                    glm::vec4(h.model->boundsCentre + glm::vec3(0, 0, h.model->boundsRadius),
                              1.0f));
            // the barrel's line, from the grip out through the muzzle
            glm::vec3 along = muzzle - glm::vec3(world[3]);
            if (glm::length(along) > 1e-3f)
                barrel = glm::normalize(along);
            haveMuzzle = true;
        }
    }
    held_.clear();
    glm::vec3 eye = frame.camera.eye;
    if (!haveMuzzle)
        muzzle = eye + frame.camera.forward * 0.6f + glm::vec3(0, -0.15f, 0);
    effects_(now, muzzle, barrel, eye, frame.camera.forward, weapon ? weapon->range : 100.0f,
             frame);
}

void FirstPerson::effects_(double now, const glm::vec3& muzzle, const glm::vec3& barrel,
                           const glm::vec3& eye, const glm::vec3& forward, float range,
                           RenderFrame& frame) {
    if (firedAt_ == now) {
        shotFrom_ = muzzle;
        shotHit_ = hitAt_ == now;
        shotClass_ = gunClass_;
        float reach = std::min(range, 60.0f);
        // a miss lands on the ground where the aim meets it, or at the end of the gun's reach
        if (forward.y < -1e-3f)
            reach = std::min(reach, -eye.y / forward.y);
        shotTo_ = shotHit_ ? enemyHitAt_ : eye + forward * reach;
        rocketFlight_ =
            std::clamp(static_cast<double>(glm::length(shotTo_ - muzzle) / kRocketSpeed),
                       kRocketShortest, kRocketLongest);
    }
    const bool rocket = shotClass_ == GunClass::rocketLauncher;
    float flash = fade(now - firedAt_, flashTime(shotClass_));
    if (flash > 0) {
        muzzleFlash_(flash, muzzle, barrel, frame.camera, frame);
        // its light on the world round the player: the heavier the shot, the brighter
        float strength =
            shotClass_ == GunClass::pistol || shotClass_ == GunClass::machineGun ? 1.0f : 1.6f;
        frame.lights.push_back({muzzle, 8.0f, glm::vec3(3.0f, 1.8f, 0.6f) * strength * flash});
    }
    if (rocket) {
        rocket_(now, frame);
    } else if (float tracer = fade(now - firedAt_, kTracerTime); tracer > 0) {
        glm::vec3 d = shotTo_ - shotFrom_;
        // a streak of warm light: thin by the gun, a little wider far away, its sprites close
        // enough to run together
        const int steps = std::clamp(static_cast<int>(glm::length(d) / 0.2f), 8, 300);
        for (int i = 2; i <= steps; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(steps);
            frame.particles.push_back({shotFrom_ + d * u, 0.008f + 0.016f * u,
                                       glm::vec4(0.3f, 0.17f, 0.04f, 0.0f) * tracer});
        }
    }
    // where the shot lands: at once for a bullet, when it arrives for a rocket
    double since = now - firedAt_ - (rocket ? rocketFlight_ : 0.0);
    if (since >= 0 && since < kSparkTime) {
        float f = fade(since, kSparkTime);
        float s = static_cast<float>(since);
        auto seed = static_cast<uint32_t>(firedAt_ * 1000.0);
        for (uint32_t i = 0; i < 10; ++i) {
            glm::vec3 v = scatter(seed + i) * 3.0f + glm::vec3(0, 1.5f, 0);
            glm::vec3 p = shotTo_ + v * s + glm::vec3(0, -4.9f * s * s, 0);
            glm::vec4 c =
                shotHit_ ? glm::vec4(1.6f, 0.15f, 0.1f, 0.6f) : glm::vec4(1.6f, 0.9f, 0.3f, 0.0f);
            frame.particles.push_back({p, 0.07f, c * f});
        }
    }
}

void FirstPerson::muzzleFlash_(float flash, const glm::vec3& muzzle, const glm::vec3& barrel,
                               const Camera& camera, RenderFrame& frame) const {
    // the camera's axes in the world: the flash is laid out across the view and along the barrel
    const glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    const glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    const glm::vec3 ahead = barrel;
    // a long gun's muzzle is further from the eye: its flash is as large to the eye as a pistol's
    const float k = std::clamp(glm::length(muzzle - camera.eye) / 0.6f, 1.0f, 2.5f);
    auto& out = frame.handParticles;
    // Fire covers what is behind it and settles on its own colour, so a flash over a pale sky
    // stays orange; only the small core adds light, and only the core burns out to white.
    auto fire = [&](const glm::vec3& p, float size, const glm::vec3& colour, float alpha) {
        float a = alpha * flash;
        out.push_back({muzzle + (p - muzzle) * k, size * k, glm::vec4(colour * a, a)});
    };
    auto core = [&](float size) {
        out.push_back(
            {muzzle + ahead * 0.01f, size * k, glm::vec4(2.4f, 2.0f, 1.3f, 0.0f) * flash});
    };
    const glm::vec3 yellow(1.0f, 0.78f, 0.35f), orange(1.0f, 0.5f, 0.12f), deep(0.9f, 0.3f, 0.05f);
    // each shot turns the flash a little, so that a burst flickers
    const float turn = 6.2831853f * hash01(static_cast<uint32_t>(firedAt_ * 1000.0) + 17u);
    auto spoke = [&](float angle) {
        return right * std::cos(angle + turn) + up * std::sin(angle + turn);
    };
    switch (shotClass_) {
    case GunClass::pistol:
        // a small round bloom with three short petals
        fire(muzzle + ahead * 0.03f, 0.09f, orange, 0.75f);
        for (int i = 0; i < 3; ++i)
            fire(muzzle + ahead * 0.02f + spoke(2.094f * static_cast<float>(i)) * 0.035f, 0.045f,
                 yellow, 0.7f);
        core(0.03f);
        break;
    case GunClass::rifle:
        // a cone thrown forward and a four-pointed star round the muzzle
        fire(muzzle + ahead * 0.05f, 0.09f, yellow, 0.75f);
        fire(muzzle + ahead * 0.11f, 0.07f, orange, 0.7f);
        fire(muzzle + ahead * 0.18f, 0.045f, deep, 0.6f);
        for (int i = 0; i < 4; ++i)
            fire(muzzle + ahead * 0.02f + spoke(1.5708f * static_cast<float>(i)) * 0.05f, 0.035f,
                 orange, 0.7f);
        core(0.035f);
        break;
    case GunClass::shotgun:
        // a wide, ragged burst of deep orange fire
        for (uint32_t i = 0; i < 8; ++i) {
            glm::vec3 s = scatter(static_cast<uint32_t>(firedAt_ * 1000.0) * 8u + i);
            fire(muzzle + ahead * (0.05f + 0.05f * std::abs(s.z)) +
                     (right * s.x + up * s.y) * 0.07f,
                 0.11f + 0.04f * std::abs(s.x), i % 2 ? orange : deep, 0.7f);
        }
        core(0.05f);
        break;
    case GunClass::machineGun:
        // a cross of long side tongues that turns from shot to shot
        for (int i = 0; i < 4; ++i) {
            fire(muzzle + ahead * 0.03f + spoke(1.5708f * static_cast<float>(i)) * 0.045f, 0.05f,
                 orange, 0.75f);
            fire(muzzle + ahead * 0.03f + spoke(1.5708f * static_cast<float>(i)) * 0.085f, 0.03f,
                 deep, 0.6f);
        }
        fire(muzzle + ahead * 0.06f, 0.06f, yellow, 0.7f);
        core(0.03f);
        break;
    case GunClass::sniper:
        // a long jet ahead and the muzzle brake's two puffs thrown to the sides
        for (int i = 0; i < 5; ++i) {
            float k = static_cast<float>(i);
            fire(muzzle + ahead * (0.05f + 0.07f * k), 0.08f - 0.011f * k, i < 2 ? yellow : orange,
                 0.7f);
        }
        for (float side : {-1.0f, 1.0f})
            fire(muzzle + right * (0.08f * side), 0.08f, deep, 0.6f);
        core(0.04f);
        break;
    case GunClass::rocketLauncher:
        // the motor lights in the tube: a gout of fire and a cloud of grey smoke round the muzzle
        fire(muzzle + ahead * 0.08f, 0.16f, orange, 0.7f);
        for (int i = 0; i < 6; ++i)
            fire(muzzle + ahead * 0.05f + spoke(1.047f * static_cast<float>(i)) * 0.12f,
                 0.14f + 0.1f * (1.0f - flash), glm::vec3(0.35f, 0.34f, 0.32f), 0.55f);
        core(0.05f);
        break;
    }
}

void FirstPerson::rocket_(double now, RenderFrame& frame) const {
    const double since = now - firedAt_;
    if (since < 0 || since > rocketFlight_ + kTrailTime)
        return;
    const glm::vec3 d = shotTo_ - shotFrom_;
    const float length = glm::length(d);
    const glm::vec3 dir = length > 1e-4f ? d / length : glm::vec3(0, 0, 1);
    const float flown = static_cast<float>(std::min(since / rocketFlight_, 1.0));
    // the trail: puffs of grey smoke left behind along the way, each growing and thinning as it
    // ages
    constexpr int kPuffs = 40;
    for (int i = 0; i < kPuffs; ++i) {
        float u = static_cast<float>(i) / kPuffs;
        if (u > flown)
            break;
        float age = static_cast<float>(since - u * rocketFlight_);
        float a = 0.6f * std::max(0.0f, 1.0f - age / static_cast<float>(kTrailTime));
        if (a <= 0)
            continue;
        glm::vec3 grey =
            glm::vec3(0.5f, 0.49f, 0.47f) * (0.85f + 0.3f * hash01(static_cast<uint32_t>(i)));
        glm::vec3 p = shotFrom_ + d * u + glm::vec3(0, 0.25f * age, 0);
        frame.particles.push_back({p, 0.2f + 0.9f * age, glm::vec4(grey * a, a)});
    }
    if (since < rocketFlight_) {
        // the round itself, nose first, its motor burning behind it
        glm::vec3 at = shotFrom_ + d * flown;
        frame.particles.push_back({at, 0.3f, glm::vec4(0.12f, 0.13f, 0.09f, 1.0f)});
        frame.particles.push_back(
            {at - dir * 0.3f, 0.45f, glm::vec4(glm::vec3(1.0f, 0.5f, 0.1f) * 0.85f, 0.85f)});
        frame.particles.push_back({at - dir * 0.25f, 0.15f, glm::vec4(2.0f, 1.5f, 0.8f, 0.0f)});
        frame.lights.push_back({at, 6.0f, glm::vec3(1.6f, 0.8f, 0.25f)});
        return;
    }
    // where it lands: a burst of fire settling into smoke
    float t = static_cast<float>(since - rocketFlight_);
    auto seed = static_cast<uint32_t>(firedAt_ * 1000.0);
    for (uint32_t n = 0; n < 14; ++n) {
        float life = 0.35f + 0.3f * hash01(seed * 13u + n);
        if (t > life)
            continue;
        float u = t / life;
        glm::vec3 p = shotTo_ + scatter(seed * 5u + n) * (0.9f * std::sqrt(u)) +
                      glm::vec3(0, 0.4f + u * 0.6f, 0);
        glm::vec3 c = glm::mix(glm::vec3(1.0f, 0.6f, 0.18f), glm::vec3(0.25f, 0.07f, 0.02f), u);
        float a = 0.85f * (1.0f - u * u);
        frame.particles.push_back({p, 0.7f + 1.1f * u, glm::vec4(c * a, a)});
    }
    if (t < 0.6f)
        frame.lights.push_back({shotTo_ + glm::vec3(0, 1.0f, 0), 10.0f,
                                glm::vec3(3.0f, 1.5f, 0.45f) * (1.0f - t / 0.6f)});
    for (uint32_t n = 0; n < 8; ++n) {
        float age = t - 0.1f - 0.05f * static_cast<float>(n);
        if (age < 0)
            continue;
        float a = 0.5f * std::max(0.0f, 1.0f - age / 1.0f);
        glm::vec3 p = shotTo_ + scatter(seed * 11u + n) * 0.6f + glm::vec3(0, 0.8f + age, 0);
        frame.particles.push_back({p, 0.8f + 1.5f * age, glm::vec4(glm::vec3(0.06f) * a, a)});
    }
}

void FirstPerson::drawMarks(const HudMarks& m, Painter& d, float w, float h) {
    glm::vec2 c(w * 0.5f, h * 0.5f);
    float red = std::max(m.hurt * 0.8f, m.lowHealth * 0.55f);
    if (red > 0.01f) {
        // a red vignette: strong at the edges, clear in the middle
        Colour edge = rgba(170, 0, 0, static_cast<int>(230 * red));
        Colour clear = rgba(170, 0, 0, 0);
        float bw = w * 0.22f, bh = h * 0.22f;
        d.fillRectGradient(glm::vec2(0, 0), glm::vec2(w, bh), edge, edge, clear, clear);
        d.fillRectGradient(glm::vec2(0, h - bh), glm::vec2(w, h), clear, clear, edge, edge);
        d.fillRectGradient(glm::vec2(0, 0), glm::vec2(bw, h), edge, clear, clear, edge);
        d.fillRectGradient(glm::vec2(w - bw, 0), glm::vec2(w, h), clear, edge, edge, clear);
    }
    if (m.hurt > 0.01f && m.hurtFrom) {
        // an arc on a ring round the crosshair, on the side the wound came from
        float r = std::min(w, h) * 0.18f;
        float a = m.hurtAngle - 1.5707963f; // screen angles start at +x, clockwise
        Colour wound = rgba(230, 30, 20, static_cast<int>(255 * m.hurt));
        d.strokeArc(c, r, a - 0.35f, a + 0.35f, wound, 9.0f);
        glm::vec2 tip(c.x + std::cos(a) * (r + 22), c.y + std::sin(a) * (r + 22));
        glm::vec2 l(c.x + std::cos(a - 0.12f) * (r + 6), c.y + std::sin(a - 0.12f) * (r + 6));
        glm::vec2 rr(c.x + std::cos(a + 0.12f) * (r + 6), c.y + std::sin(a + 0.12f) * (r + 6));
        d.fillTriangle(l, tip, rr, wound);
    }
    if (m.crosshair) {
        Colour white = rgba(255, 255, 255, 210);
        Colour shade = rgba(0, 0, 0, 120);
        for (int pass = 0; pass < 2; ++pass) {
            Colour col = pass == 0 ? shade : white;
            float t = pass == 0 ? 4.0f : 2.0f;
            d.line(glm::vec2(c.x - 14, c.y), glm::vec2(c.x - 5, c.y), col, t);
            d.line(glm::vec2(c.x + 5, c.y), glm::vec2(c.x + 14, c.y), col, t);
            d.line(glm::vec2(c.x, c.y - 14), glm::vec2(c.x, c.y - 5), col, t);
            d.line(glm::vec2(c.x, c.y + 5), glm::vec2(c.x, c.y + 14), col, t);
        }
    }
    if (m.hitMarker > 0.01f) {
        // the hit marker: four short strokes on the diagonals
        Colour col = rgba(255, 60, 40, static_cast<int>(255 * m.hitMarker));
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                d.line(glm::vec2(c.x + sx * 7, c.y + sy * 7),
                       glm::vec2(c.x + sx * 17, c.y + sy * 17), col, 3.0f);
    }
}

} // namespace garrison

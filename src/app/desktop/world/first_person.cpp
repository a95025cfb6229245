/*
 * Turns the viewer's state into what a first-person view shows: marks for the HUD, the models held
 * in the hand, and the light and particles of a shot. Nothing reports a shot, reload or wound to
 * it; each pass compares the magazine, ammo and hit points with the values kept from the pass
 * before and stamps the game time of a change. Strengths and movements are then worked out from
 * the time since those stamps. Hits have to be settled before the effects run, because a shot's
 * end point depends on them, and the marks are painted separately from the values collected.
 */
#include "app/desktop/world/first_person.h"

#include "platform/core/codecs.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/kit/kit.h"

namespace garrison {

namespace {

constexpr double kRecoilTime = 0.12; // seconds of game time
constexpr double kFlashTime = 0.05;
constexpr double kTracerTime = 0.08;
constexpr double kSparkTime = 0.25;
constexpr double kReloadTime = 0.9;
constexpr double kSwitchTime = 0.45;
constexpr double kHurtTime = 0.7;
constexpr double kHitMarkerTime = 0.3;

// Falls in a straight line from 1 at the event to 0 at `length`; 0.03 s after a shot the recoil is
// 1 - 0.03 / 0.12 = 0.75. A stamp that lies in the future gives 0.
float fade(double since, double length) {
    if (since < 0 || since >= length)
        return 0.0f;
    return static_cast<float>(1.0 - since / length);
}

// A small repeatable scatter, so the sparks of one shot look the same in every replay.
glm::vec3 scatter(uint32_t n) {
    return glm::vec3(hash01(n * 3 + 1), hash01(n * 3 + 2), hash01(n * 3 + 3)) * 2.0f - 1.0f;
}

} // namespace

void FirstPerson::collect(Engine& engine, const ViewTypes& types, const Object& viewer,
                          ModelLibrary& models, RenderFrame& frame) {
    const double now = engine.time().time;
    // Never negative, so a clock that was set back cannot reverse the easing of the walk below.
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
    // The sideways sway repeats every 2π / 2.2, about 2.9 units walked, and the dip, which uses
    // |cos|, twice as often.
    walkPhase_ += step * 2.2;
    double speed = dt > 0 ? step / dt : 0;
    double walking = player && player->walkSpeed > 0 ? player->walkSpeed : 4.0;
    // Closes a share of the gap each frame, 0.2 of it at dt = 0.02, so the bob swells and dies
    // away smoothly. The share is capped at 1 so that a long frame lands on the target without
    // overshooting.
    walkAmount_ += (std::min(speed / walking, 1.0) - walkAmount_) * std::min(1.0, dt * 10.0);

    if (weapon) {
        int slot = rack->currentWeapon;
        // A different weapon only sets new baselines. Comparing its magazine with the previous
        // weapon's would read as a shot or a reload. While lastSlot_ is negative the weapon
        // appears without the switch movement.
        if (weapon_.get() != &weapon->object() || slot != lastSlot_) {
            if (lastSlot_ >= 0)
                switchAt_ = now;
            weapon_ = &weapon->object();
            lastSlot_ = slot;
            lastMagazine_ = weapon->magazine;
            lastAmmo_ = weapon->ammo;
        } else {
            // A smaller magazine is a shot. A larger one counts as a reload only if the reserve
            // shrank too: 3 to 8 with ammo 24 to 19 is a reload, while a magazine that grows with
            // its reserve untouched is ignored.
            if (weapon->magazine < lastMagazine_)
                firedAt_ = now;
            else if (weapon->magazine > lastMagazine_ && weapon->ammo < lastAmmo_)
                reloadAt_ = now;
            lastMagazine_ = weapon->magazine;
            lastAmmo_ = weapon->ammo;
        }
    }
    if (player) {
        // A negative lastHitPoints_ means there is nothing to compare with yet, so the first
        // reading cannot count as a wound.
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
                    // An enemy standing exactly on the player gives no direction, so it is passed
                    // over. If no attacker qualifies, hurtFrom_ stays false and no arc is drawn.
                    if (d < best && d > 1e-6) {
                        best = d;
                        glm::dvec3 f = viewer.rotation() * glm::dvec3(0, 0, 1);
                        f.y = 0;
                        glm::dvec3 right(f.z, 0, -f.x);
                        // Zero is straight ahead and positive is to the right: facing +z, an enemy
                        // at +x gives atan2(3, 0), a quarter turn. `f` and `right` have the same
                        // length, so neither needs normalizing.
                        hurtAngle_ =
                            static_cast<float>(std::atan2(glm::dot(to, right), glm::dot(to, f)));
                        hurtFrom_ = true;
                    }
                }
            }
        }
        lastHitPoints_ = player->hitPoints;
        // Grows as health falls, but starts at 0.3 so that it shows at once: with a threshold of
        // 30, 29 points give 0.3 and 15 give 0.5.
        marks_.lowHealth =
            player->lowHealth()
                ? std::clamp(1.0f - player->hitPoints / player->lowHealthBelow, 0.3f, 1.0f)
                : 0.0f;
    }
    // Needs a shot and a hit in the same pass. The flag is dropped either way, so a hit without a
    // shot cannot be credited to a later one. effects_ compares hitAt_ with `now`, so this must
    // come first.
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
    // Half a sine wave: the weapon tips away, is furthest at 0.45 s and is back at 0.9 s. The
    // switch below instead starts fully lowered and only rises.
    if (double s = now - reloadAt_; s >= 0 && s < kReloadTime)
        reload = static_cast<float>(std::sin(s / kReloadTime * 3.14159265));
    if (double s = now - switchAt_; s >= 0 && s < kSwitchTime)
        lower = static_cast<float>(1.0 - s / kSwitchTime);
    glm::mat4 sway =
        glm::translate(glm::mat4(1.0f), glm::vec3(std::sin(phase) * 0.025f * bob,
                                                  -std::abs(std::cos(phase)) * 0.02f * bob -
                                                      0.35f * lower - 0.12f * reload,
                                                  -0.06f * recoil));
    // Applied after the translation, so the weapon turns about its own shifted origin. A negative
    // angle about x lifts the +z end, the one pointing forward.
    sway = glm::rotate(sway, glm::radians(-8.0f * recoil - 25.0f * reload), glm::vec3(1, 0, 0));
    sway = glm::rotate(sway, glm::radians(30.0f * reload), glm::vec3(0, 0, 1));

    glm::vec3 muzzle(0.0f);
    bool haveMuzzle = false;
    Pose still;
    for (const Held& h : held_) {
        glm::mat4 world = viewerWorld * sway * h.local;
        models.emit(*h.model, world, still, glm::vec4(1.0f), 0.0f, frame.hand, frame.posed);
        // Only the first held model supplies the muzzle. It is found with the same world matrix
        // and pose as the drawn model, so the flash sits on it; without a muzzle node, the front
        // of its bounding sphere serves.
        if (!haveMuzzle) {
            if (h.model->muzzle >= 0)
                muzzle = glm::vec3(models.nodeMatrix(*h.model, world, still, h.model->muzzle)[3]);
            else
                muzzle = glm::vec3(
                    world * ModelLibrary::mirror() *
                    glm::vec4(h.model->boundsCentre + glm::vec3(0, 0, h.model->boundsRadius),
                              1.0f));
            haveMuzzle = true;
        }
    }
    // The list lasts for one pass and has to be filled again before the next.
    held_.clear();
    glm::vec3 eye = frame.camera.eye;
    if (!haveMuzzle)
        muzzle = eye + frame.camera.forward * 0.6f + glm::vec3(0, -0.15f, 0);
    effects_(now, muzzle, eye, frame.camera.forward, weapon ? weapon->range : 100.0f, frame);
}

void FirstPerson::effects_(double now, const glm::vec3& muzzle, const glm::vec3& eye,
                           const glm::vec3& forward, float range, RenderFrame& frame) {
    // The ends of the shot are fixed in the pass that saw it, so the streak and the sparks stay
    // put in the world while the player moves on. The flash uses the current muzzle instead and
    // follows the hand.
    if (firedAt_ == now) {
        shotFrom_ = muzzle;
        shotHit_ = hitAt_ == now;
        shotTo_ = shotHit_ ? enemyHitAt_ : eye + forward * std::min(range, 60.0f);
    }
    float flash = fade(now - firedAt_, kFlashTime);
    if (flash > 0) {
        // the flash in the hand, and its light on the world round the player
        frame.handParticles.push_back(
            {muzzle, 0.09f * (0.6f + flash), glm::vec4(3.0f, 1.9f, 0.7f, 0.0f) * flash});
        frame.handParticles.push_back({muzzle, 0.035f, glm::vec4(4.0f, 3.6f, 2.8f, 0.0f) * flash});
        frame.lights.push_back({muzzle, 9.0f, glm::vec3(6.0f, 4.0f, 1.6f) * flash});
    }
    float tracer = fade(now - firedAt_, kTracerTime);
    if (tracer > 0) {
        glm::vec3 d = shotTo_ - shotFrom_;
        // a streak of light: thin by the gun, as wide as a finger far away
        for (int i = 2; i <= 40; ++i) {
            // Runs from 0.05 to 1, leaving the first twentieth by the gun empty; sizes go from
            // 0.0135 to 0.042.
            float u = static_cast<float>(i) / 40.0f;
            frame.particles.push_back({shotFrom_ + d * u, 0.012f + 0.03f * u,
                                       glm::vec4(2.0f, 1.6f, 0.8f, 0.0f) * tracer});
        }
    }
    double since = now - firedAt_;
    if (since >= 0 && since < kSparkTime) {
        float f = fade(since, kSparkTime);
        float s = static_cast<float>(since);
        // Taken from the time of the shot, so it is the same in every frame of the burst and each
        // spark keeps its velocity.
        auto seed = static_cast<uint32_t>(firedAt_ * 1000.0);
        for (uint32_t i = 0; i < 10; ++i) {
            glm::vec3 v = scatter(seed + i) * 3.0f + glm::vec3(0, 1.5f, 0);
            // The position is computed afresh from the age, with no spark stored between frames:
            // start, plus velocity times time, minus the fall of 4.9 s².
            glm::vec3 p = shotTo_ + v * s + glm::vec3(0, -4.9f * s * s, 0);
            glm::vec4 c =
                shotHit_ ? glm::vec4(1.6f, 0.15f, 0.1f, 0.6f) : glm::vec4(2.5f, 1.8f, 0.7f, 0.0f);
            frame.particles.push_back({p, 0.07f, c * f});
        }
    }
}

void FirstPerson::drawMarks(const HudMarks& m, Painter& d, float w, float h) {
    glm::vec2 c(w * 0.5f, h * 0.5f);
    // The stronger of the two wins instead of their sum, so a fresh wound at low health stays
    // within the alpha range.
    float red = std::max(m.hurt * 0.8f, m.lowHealth * 0.55f);
    if (red > 0.01f) {
        // a red vignette: strong at the edges, clear in the middle
        Colour edge = rgba(170, 0, 0, static_cast<int>(230 * red));
        Colour clear = rgba(170, 0, 0, 0);
        float bw = w * 0.22f, bh = h * 0.22f;
        d.fillRectGradient(glm::vec2(0, 0), glm::vec2(w, bh), edge, edge, clear, clear);
        d.fillRectGradient(glm::vec2(0, h - bh), glm::vec2(w, h), clear, clear, edge, edge);
        // The colours go clockwise from the top left corner. The side bands overlap the top and
        // bottom ones, which makes the corners darkest.
        d.fillRectGradient(glm::vec2(0, 0), glm::vec2(bw, h), edge, clear, clear, edge);
        d.fillRectGradient(glm::vec2(w - bw, 0), glm::vec2(w, h), clear, edge, edge, clear);
    }
    if (m.hurt > 0.01f && m.hurtFrom) {
        // an arc on a ring round the crosshair, on the side the wound came from
        float r = std::min(w, h) * 0.18f;
        // A wound from straight ahead (0) becomes -π/2, the top of the screen since y grows
        // downwards; one from the right (π/2) becomes 0.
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
        // The wider dark pass has to come first: the white strokes then cover its middle and leave
        // a dark rim that shows against a bright scene.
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
                d.line(glm::vec2(c.x + sx * 7, c.y + sy * 7), glm::vec2(c.x + sx * 17, c.y + sy * 17), col, 3.0f);
    }
}

} // namespace garrison

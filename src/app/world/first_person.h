#pragma once
// The player's own view: the weapon in hand with its walk bob, recoil, reload and switch
// movements, the muzzle flash, the tracer and the sparks where a shot lands, and the marks drawn
// over the picture (crosshair, hit marker, the red of being hurt and where it came from).
//
// All of it follows what the kit already did: a round gone from the magazine is a shot, a fuller
// magazine a reload, another slot in hand a switch, fewer hit points a wound.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/screens/painter.h"
#include "app/world/model_library.h"
#include "app/world/render_frame.h"
#include "app/world/view_types.h"
#include "platform/core/ref.h"

namespace garrison {

class Engine;
class Object;

struct HudMarks {
    bool crosshair = false;
    float hitMarker = 0;   // 1 just after a hit, fading to 0
    float hurt = 0;        // 1 just after a wound, fading to 0
    float hurtAngle = 0;   // radians from straight ahead to the wound's source, clockwise
    bool hurtFrom = false; // the source is known
    float lowHealth = 0;   // 0..1, red at the edges while the player is nearly dead
};

// What a gun looks like when it fires, by the kind of gun. The kit's weapons carry no kind; the
// gun table gives every gun its class's shot sound, and gunClassOf reads the class from it.
enum class GunClass { pistol, rifle, shotgun, machineGun, sniper, rocketLauncher };
GunClass gunClassOf(std::string_view shotSound);

class FirstPerson {
public:
    // An enemy's hit points fell this frame (seen by WorldScene); shots that land mark it.
    void enemyHit(const glm::vec3& where) {
        enemyHitThisFrame_ = true;
        enemyHitAt_ = where;
    }

    // A model carried by the player (the weapon in hand), placed by `local` relative to the
    // player's object; collected by WorldScene before collect() runs.
    void held(const ModelAsset* model, const glm::mat4& local) { held_.push_back({model, local}); }

    // Draws the weapon in hand and its effects into `frame`. `viewer` is the player's object.
    void collect(Engine& engine, const ViewTypes& types, const Object& viewer, ModelLibrary& models,
                 RenderFrame& frame);
    const HudMarks& marks() const { return marks_; }

    // Draws the marks over the picture, `width` by `height` points.
    static void drawMarks(const HudMarks& marks, Painter& painter, float width, float height);

private:
    void effects_(double now, const glm::vec3& muzzle, const glm::vec3& barrel,
                  const glm::vec3& eye, const glm::vec3& forward, float range, RenderFrame& frame);
    void muzzleFlash_(float flash, const glm::vec3& muzzle, const glm::vec3& barrel,
                      const Camera& camera, RenderFrame& frame) const;
    void rocket_(double now, RenderFrame& frame) const;

    struct Held {
        const ModelAsset* model;
        glm::mat4 local;
    };
    std::vector<Held> held_;
    ObjectRef weapon_;
    int lastMagazine_ = -1, lastAmmo_ = -1, lastSlot_ = -1;
    float lastHitPoints_ = -1;
    glm::dvec3 lastPosition_{0.0};
    double walkPhase_ = 0, walkAmount_ = 0;
    double firedAt_ = -1e9, reloadAt_ = -1e9, switchAt_ = -1e9, hurtAt_ = -1e9, hitAt_ = -1e9;
    double lastTime_ = 0;
    glm::vec3 shotFrom_{0.0f}, shotTo_{0.0f};
    bool shotHit_ = false;
    GunClass gunClass_ = GunClass::pistol;  // of the weapon in hand
    GunClass shotClass_ = GunClass::pistol; // of the last shot
    double rocketFlight_ = 0; // seconds from the muzzle to where the last rocket lands
    bool enemyHitThisFrame_ = false;
    glm::vec3 enemyHitAt_{0.0f};
    float hurtAngle_ = 0;
    bool hurtFrom_ = false;
    HudMarks marks_;
};

} // namespace garrison

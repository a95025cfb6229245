#pragma once
// The first-person character kit: the player's vitals, the weapon rack and its weapons, and the
// kit's own enemies. It is runtime code and knows nothing of the game; where it reaches the game
// (the player's death, an enemy hit, a kill, a removed body) it calls a hook the game sets when
// it registers its types. An empty hook is skipped.
//
// The kit never touches the game-time scale: pausing and popups belong to the game's rules.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace garrison {

class RackWeapon;
struct OpBinding;

// The player. Walks and looks round as the frame's player actions ask (a moving finger looks
// too), at game time; dies once, when its hit points fall below 1.
class PlayerVitals : public Component {
public:
    float hitPoints = 100;
    bool healthPopup = false;  // raised every frame while hitPoints < lowHealthBelow (until death)
    float lowHealthBelow = 20; // hit points under which the player is badly hurt
    float lookSpeed = 0.2f;    // degrees per pixel of finger movement
    float walkSpeed = 4;       // metres per second of game time at a full move axis
    Ref<AudioSource> hurtSound;

    // Called once, when the player dies. The level sets it to report the failure.
    static std::function<void()> onDeath;
    // The player's action "use a health pack": the level sets it to spend one of its packs.
    static std::function<void(PlayerVitals&)> onUseHealthPack;

    // Damage from enemies and the console; ignored in god mode and once dead.
    void damage(float amount);
    bool dead() const { return dead_; }
    // Badly hurt and still alive: what raises the health popup, and what a view shows.
    bool lowHealth() const { return !dead_ && hitPoints < lowHealthBelow; }
    bool godMode() const { return god_; }
    void setGodMode(bool on) { god_ = on; }
    // Turns the player to face a point (yaw and pitch; no roll).
    void lookAt(const glm::dvec3& point);

    void start() override;
    void update() override;
    static void describe(Describer<PlayerVitals>& d);

private:
    void die_();
    void walk_(glm::vec2 axis);
    bool dead_ = false;
    bool god_ = false;
};

// The weapon manager: a list of weapon slots, the slot taken first and the slot in hand. Each
// frame it applies the player's weapon actions: weapon changes, then reload, then fire (a press
// fires one round; held, an automatic weapon goes on at its roundsPerSecond of game time, at
// most four rounds a frame), nothing while game time stands still or its player is dead.
class WeaponRack : public Component {
public:
    std::vector<ObjectRef> weapons; // slot 0 first; each object carries a RackWeapon
    int firstWeapon = 0;
    int currentWeapon = 0;
    // the rack's sounds, the same whichever weapon is in hand (a shot is the weapon's own)
    Ref<AudioSource> switchSound; // a weapon taken in hand
    Ref<AudioSource> emptySound;  // a fire attempt with nothing left
    Ref<AudioSource> reloadSound;

    // The weapon in hand, or none when the slot is empty or has no RackWeapon.
    RackWeapon* current() const;
    // The weapon of a slot, or none (out of range, empty, no RackWeapon).
    RackWeapon* slot(int index) const;
    // Takes the weapon of `index` in hand when it is owned; false (and nothing changes) otherwise.
    bool switchTo(int index);
    // The on-screen fire and reload controls act on the weapon in hand. Fire is one press of
    // the fire control: held afterwards, an automatic weapon's next round is one interval on.
    void Fire();
    void Reload();
    // Whether a control's click is the fire control's, so a front end can let it be held.
    static bool firesWeapon(const OpBinding& click);
    // The owned weapons in slot order, as number keys, the wheel and the switch control reach
    // them: takes the n-th owned weapon (from 1) in hand; false when fewer are owned.
    bool takeOwned(int n);
    // The next (or previous) owned weapon after the one in hand, round the rack.
    void NextWeapon() { step_(1); }
    void PreviousWeapon() { step_(-1); }

    void start() override;
    void update() override;
    static void describe(Describer<WeaponRack>& d);

private:
    void equip_(int index);
    void step_(int direction);
    double cooldown_ = 0;   // game seconds until a held automatic weapon's next round
    bool fireHeld_ = false; // the fire control was held in the last frame it was looked at
};

// One weapon of the rack. Shots go from the player's eye along its facing.
class RackWeapon : public Component {
public:
    bool owned = false;
    int ammo = 60;     // reserve, outside the magazine
    int magazine = 30; // rounds loaded
    int magazineSize = 30;
    float damage = 25;      // per hit
    float range = 100;      // metres
    bool outOfAmmo = false; // raised by a fire attempt with nothing left
    // Held down, an automatic weapon keeps firing at this many rounds a second of game time;
    // any other fires once a press.
    bool automatic = false;
    float roundsPerSecond = 8;
    Ref<AudioSource> shotSound;

    // A hit on an object of the enemy layer that the game handles (its own enemies). Returns
    // true when the game took the hit. Set by the level's registration.
    static std::function<bool(Object& target, float damage)> onEnemyHit;
    static constexpr int kEnemyLayer = 13;

    // Moves rounds from the reserve into the magazine, up to its size.
    void reload();
    // One trigger pull: reloads an empty magazine first; with nothing left raises outOfAmmo.
    // Returns the object hit, or none (a miss, or no shot).
    Object* fire();
    // Applies one hit of this weapon to `target` (a kit enemy or an enemy of the game). Returns
    // false when `target` is no enemy.
    bool hit(Object& target) const;

    static void describe(Describer<RackWeapon>& d);

private:
    void playRackSound_(Ref<AudioSource> WeaponRack::*which) const;
};

// The kit's own enemy: walks at the player, attacks within reach at its own interval (its first
// blow at a seeded random moment within one interval of arriving), dies once and, when asked
// to, leaves its body for `stayTime` seconds of game time.
//
// A crowd keeps apart. On its way in, within a few metres of its reach, an enemy takes a free
// place round the player: on the ring at its attack range when there is room there, else on a
// rank further out (one `personalSpace` per rank), where it waits out of reach and moves in as
// soon as a place on a nearer rank frees. A place is free when it keeps `personalSpace` from
// every other enemy's place, from where a body lies and from the game's solid enemies. Walking,
// it goes round the crowd rather than through it, and it steps out of anyone closer than
// `personalSpace`. Everything is decided from positions, in scene order: no allocation, and a
// seeded session replays the same crowd.
class KitEnemy : public Component {
public:
    float hitPoints = 100;
    int killCount = 0;
    bool removeBody = false;
    float stayTime = 5;          // seconds the body stays before it is removed
    float speed = 2;             // metres per second
    float attackDamage = 5;      // per attack
    float attackRange = 2;       // metres
    float attackInterval = 1.5f; // seconds between attacks
    float hitRadius = 0.8f;      // metres round its body's centre that a shot must pass within
    float hitHeight = 1;         // metres from its position (the feet) up to its body's centre
    float personalSpace = 0.9f;  // metres kept between its centre and another enemy's

    // Called once per death, after its own kill count went up. The level counts the kill.
    static std::function<void(KitEnemy&)> onKill;
    // Called when a dead body is removed from the level.
    static std::function<void(KitEnemy&)> onBodyRemoved;

    void takeDamage(float amount);
    bool dead() const { return hitPoints <= 0; }
    // Within reach of the player and swinging at it (since the last frame it moved).
    bool attacking() const { return attacking_ && !dead(); }
    // Game seconds until its next blow while attacking, else a negative value; and the game
    // time its last blow landed (a view times the strike by them).
    double nextBlowIn() const { return attacking() ? attackClock_ : -1.0; }
    double lastBlowAt() const { return lastBlowAt_; }
    // The place it holds round the player: whether it holds one, and on which rank (0 is the
    // ring at its reach).
    bool placed() const { return placed_; }
    int rank() const { return rank_; }
    // Where its body lies, and how far others keep from there: a body falls on its back, so
    // the middle of it lies behind where it stood.
    glm::dvec3 bodyCentre() const;
    double bodyClearance() const { return static_cast<double>(personalSpace) + 0.1; }
    // Where shots aim: the centre of its body.
    glm::dvec3 aimPoint() const { return object().position() + glm::dvec3(0.0, hitHeight, 0.0); }

    void start() override;
    void update() override;
    static void describe(Describer<KitEnemy>& d);

private:
    void RemoveBody();
    void die_();
    double ringRadius_(int rank) const;
    void indexCrowd_(const glm::dvec3& centre) const; // once a frame, by the first to step
    glm::dvec3 spot_(const glm::dvec3& centre) const; // its place, round `centre`
    bool spotFree_(const glm::dvec3& spot) const;
    // Looks for a free place up to `lastRank`, within `window` radians of where it comes from.
    bool findPlace_(const glm::dvec3& centre, const glm::dvec3& at, int lastRank, double window);
    glm::dvec3 waypoint_(const glm::dvec3& centre, const glm::dvec3& at) const;
    glm::dvec3 keepApart_(const glm::dvec3& at) const;
    glm::dvec3 slide_(const glm::dvec3& at, glm::dvec3 step) const;
    Ref<PlayerVitals> player_;
    double attackClock_ = 0; // game seconds until its next blow, while attacking
    double lastBlowAt_ = -1e9;
    double bearing_ = 0;         // radians round the player of its place: 0 is +Z, pi/2 is +X
    glm::dvec2 spotOffset_{0.0}; // its place from the player, x and z (kept with bearing_)
    int rank_ = 0;               // its place's rank
    int retryIn_ = 0;        // frames until, waiting on an outer rank, it looks for a nearer place
    bool placed_ = false;    // holds a place round the player
    bool attacking_ = false; // within reach of the player since the last frame it moved
    bool diedOnce_ = false;
};

// The cries of the kit's enemies, one set for the scene: each plays from where the enemy stands
// (its source is moved there first), so the sources belong to no enemy and copies share them.
class EnemySounds : public Component {
public:
    Ref<AudioSource> attack;
    Ref<AudioSource> hurt;
    Ref<AudioSource> death;

    // Plays one of the scene's set (when there is a set and it names that sound) at `where`.
    static void play(Ref<AudioSource> EnemySounds::*which, const glm::dvec3& where);
    static void describe(Describer<EnemySounds>& d);
};

// Steps for whoever walks: plays `sound` each `stride` metres its object moves over the ground.
class Footsteps : public Component {
public:
    Ref<AudioSource> sound;
    float stride = 1.8f; // metres between two steps

    void start() override;
    void update() override;
    static void describe(Describer<Footsteps>& d);

private:
    glm::dvec3 last_{0.0};
    double walked_ = 0;
};

// Registers the kit's component types.
void registerKit(Registry& r);

} // namespace garrison

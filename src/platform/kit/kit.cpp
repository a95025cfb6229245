#include "platform/kit/kit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/codecs.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"

namespace garrison {

std::function<void()> PlayerVitals::onDeath;
std::function<void(PlayerVitals&)> PlayerVitals::onUseHealthPack;
std::function<bool(Object&, float)> RackWeapon::onEnemyHit;
std::function<void(KitEnemy&)> KitEnemy::onKill;
std::function<void(KitEnemy&)> KitEnemy::onBodyRemoved;

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr const char* kFireOp = "Fire"; // the rack's fire control, as scenes bind it
constexpr int kMaxRoundsAFrame = 4;     // a slow frame fires what it held back, never a burst

glm::dvec3 forwardOf(const Object& o) {
    return o.rotation() * glm::dvec3(0.0, 0.0, 1.0);
}

// The player a weapon belongs to: the nearest container carrying PlayerVitals, else the level's
// one player. Shots leave from the player's eye along its facing.
const Object* shooterOf(const Object& weaponObject) {
    for (const Object* o = &weaponObject; o; o = o->parent())
        if (o->get<PlayerVitals>())
            return o;
    if (auto* p = static_cast<PlayerVitals*>(World::current().findOne(*typeInfoOf<PlayerVitals>(), true)))
        return &p->object();
    return &weaponObject;
}

// Distance along the ray at which it passes within `radius` of `centre`, or a negative value for
// a miss (behind the muzzle, beyond `range`, or wide of the target).
double rayHit(const glm::dvec3& origin, const glm::dvec3& dir, double range,
              const glm::dvec3& centre, double radius) {
    glm::dvec3 to = centre - origin;
    double along = glm::dot(to, dir);
    if (along < 0 || along > range)
        return -1;
    glm::dvec3 off = to - along * dir;
    return glm::dot(off, off) <= radius * radius ? along : -1;
}

// Game time stands still (the game's pause, a popup, the fail screen): the kit's player neither
// looks round nor handles its weapon, whichever control asks.
bool frozen() {
    return World::current().time().timeScale <= 0;
}

} // namespace

// --- PlayerVitals -------------------------------------------------------------------------------

void PlayerVitals::describe(Describer<PlayerVitals>& d) {
    d.field("hitPoints", &PlayerVitals::hitPoints)
        .field("healthPopup", &PlayerVitals::healthPopup)
        .field("lowHealthBelow", &PlayerVitals::lowHealthBelow)
        .field("lookSpeed", &PlayerVitals::lookSpeed)
        .field("walkSpeed", &PlayerVitals::walkSpeed)
        .field("hurtSound", &PlayerVitals::hurtSound)
        .hidden("dead", &PlayerVitals::dead_)
        .hidden("godMode", &PlayerVitals::god_)
        .op("damage", &PlayerVitals::damage);
}

void PlayerVitals::start() {
    healthPopup = false;
}

void PlayerVitals::update() {
    if (dead_)
        return;
    const Input& in = world().input();
    const PlayerActions& asked = in.now().actions;
    if (!frozen()) {
        // the look action and one moving finger turn the view: right turns right, up looks up
        glm::vec2 turn = asked.look;
        if (in.touchCount() == 1 && in.touch(0).phase == Touch::Phase::Moved)
            turn += in.touch(0).deltaPosition;
        if (turn != glm::vec2(0.0f)) {
            glm::dvec3 e = eulerFromRotation(object().rotation());
            double pitch = std::clamp(e.x - turn.y * lookSpeed, -80.0, 80.0);
            object().setRotation(rotationFromEuler({pitch, e.y + turn.x * lookSpeed, 0.0}));
        }
        walk_(asked.move);
        if (asked.useHealthPack && onUseHealthPack)
            onUseHealthPack(*this);
    }
    // hit points may also fall outside damage(): a refill, a scene value, the console
    if (hitPoints < 1) {
        die_();
        return;
    }
    if (lowHealth())
        healthPopup = true;
}

void PlayerVitals::walk_(glm::vec2 axis) {
    // never faster than walking, however many inputs push
    if (float n = glm::length(axis); n > 1.0f)
        axis /= n;
    glm::dvec3 forward = forwardOf(object());
    forward.y = 0;
    double delta = world().time().delta;
    if (axis == glm::vec2(0.0f) || glm::length(forward) < 1e-6 || delta <= 0)
        return;
    forward = glm::normalize(forward);
    glm::dvec3 right(forward.z, 0, -forward.x); // +Z turns towards +X: right of forward
    glm::dvec3 step = forward * static_cast<double>(axis.y) + right * static_cast<double>(axis.x);
    object().setPosition(object().position() + step * (static_cast<double>(walkSpeed) * delta));
}

void PlayerVitals::damage(float amount) {
    if (dead_ || god_ || amount <= 0)
        return;
    hitPoints -= amount;
    playSound(hurtSound);
    if (hitPoints < 1)
        die_();
}

void PlayerVitals::die_() {
    if (dead_)
        return;
    dead_ = true;
    world().log("player died");
    if (onDeath)
        onDeath();
}

void PlayerVitals::lookAt(const glm::dvec3& point) {
    glm::dvec3 to = point - object().position();
    double flat = std::sqrt(to.x * to.x + to.z * to.z);
    if (flat == 0 && to.y == 0)
        return;
    double yaw = std::atan2(to.x, to.z) * kDegrees;
    double pitch = -std::atan2(to.y, flat) * kDegrees; // positive pitch looks down
    object().setRotation(rotationFromEuler({pitch, yaw, 0.0}));
}

// --- WeaponRack ---------------------------------------------------------------------------------

void WeaponRack::describe(Describer<WeaponRack>& d) {
    d.field("weapons", &WeaponRack::weapons)
        .field("firstWeapon", &WeaponRack::firstWeapon)
        .field("currentWeapon", &WeaponRack::currentWeapon)
        .field("switchSound", &WeaponRack::switchSound)
        .field("emptySound", &WeaponRack::emptySound)
        .field("reloadSound", &WeaponRack::reloadSound)
        .op("switchTo", &WeaponRack::switchTo)
        .op(kFireOp, &WeaponRack::Fire)
        .op("Reload", &WeaponRack::Reload)
        .op("takeOwned", &WeaponRack::takeOwned)
        .op("NextWeapon", &WeaponRack::NextWeapon)
        .op("PreviousWeapon", &WeaponRack::PreviousWeapon);
}

bool WeaponRack::takeOwned(int n) {
    if (n < 1)
        return false;
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
        if (RackWeapon* w = slot(i); w && w->owned && --n == 0)
            return switchTo(i);
    return false;
}

void WeaponRack::step_(int direction) {
    int n = static_cast<int>(weapons.size());
    for (int k = 1; k < n; ++k) {
        int i = ((currentWeapon + direction * k) % n + n) % n;
        if (RackWeapon* w = slot(i); w && w->owned) {
            equip_(i);
            return;
        }
    }
}

void WeaponRack::Fire() {
    RackWeapon* w = current();
    if (!w || frozen())
        return;
    w->fire();
    cooldown_ = w->roundsPerSecond > 0 ? 1.0 / w->roundsPerSecond : 0.125;
    fireHeld_ = true; // a hold that follows goes on from this round
}

bool WeaponRack::firesWeapon(const OpBinding& click) {
    const TypeInfo* rack = typeInfoOf<WeaponRack>();
    return rack && !click.empty() && click.typeName == rack->name && click.opName == kFireOp;
}

void WeaponRack::update() {
    const PlayerActions& asked = world().input().now().actions;
    if (frozen())
        return;
    if (auto* player = shooterOf(object())->get<PlayerVitals>(); player && player->dead())
        return;
    if (asked.takeOwned > 0)
        takeOwned(asked.takeOwned);
    for (int steps = asked.weaponSteps; steps > 0; --steps)
        NextWeapon();
    for (int steps = asked.weaponSteps; steps < 0; ++steps)
        PreviousWeapon();
    RackWeapon* weapon = current();
    if (!weapon)
        return;
    if (asked.reload)
        weapon->reload();
    double interval = weapon->roundsPerSecond > 0 ? 1.0 / weapon->roundsPerSecond : 0.125;
    bool heldBefore = fireHeld_;
    fireHeld_ = asked.fireHeld;
    if (asked.firePressed) {
        Fire();
        return;
    }
    if (!asked.fireHeld || !weapon->automatic)
        return;
    // a hold that starts without a press (a finger resting on the fire control, whose own
    // click fires when it lifts) waits one interval, so a quick tap is one round, not two
    if (!heldBefore)
        cooldown_ = interval;
    cooldown_ -= world().time().delta;
    for (int shots = 0; cooldown_ <= 1e-9 && shots < kMaxRoundsAFrame; ++shots) {
        weapon->fire();
        cooldown_ += interval;
    }
    cooldown_ = std::max(cooldown_, 0.0);
}

void WeaponRack::Reload() {
    if (RackWeapon* w = current())
        w->reload();
}

RackWeapon* WeaponRack::slot(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weapons.size())
        return nullptr;
    Object* o = weapons[static_cast<size_t>(index)].get();
    return o ? o->get<RackWeapon>() : nullptr;
}

RackWeapon* WeaponRack::current() const {
    return slot(currentWeapon);
}

void WeaponRack::start() {
    RackWeapon* first = slot(firstWeapon);
    if (first && first->owned) {
        equip_(firstWeapon);
        return;
    }
    if (!slot(0)) {
        world().log("WeaponRack on " + object().name() +
                     ": slot 0 holds no weapon; nothing equipped");
        return;
    }
    equip_(0);
}

bool WeaponRack::switchTo(int index) {
    RackWeapon* w = slot(index);
    if (!w || !w->owned)
        return false;
    if (index != currentWeapon)
        playSound(switchSound);
    equip_(index);
    return true;
}

void WeaponRack::equip_(int index) {
    currentWeapon = index;
    // only the weapon in hand is shown
    Object* inHand = weapons[static_cast<size_t>(index)].get();
    for (auto& ref : weapons)
        if (Object* o = ref.get(); o && o != inHand)
            o->setActive(false);
    inHand->setActive(true);
}

// --- RackWeapon ---------------------------------------------------------------------------------

void RackWeapon::describe(Describer<RackWeapon>& d) {
    d.field("owned", &RackWeapon::owned)
        .field("ammo", &RackWeapon::ammo)
        .field("magazine", &RackWeapon::magazine)
        .field("magazineSize", &RackWeapon::magazineSize)
        .field("damage", &RackWeapon::damage)
        .field("range", &RackWeapon::range)
        .field("outOfAmmo", &RackWeapon::outOfAmmo)
        .field("automatic", &RackWeapon::automatic)
        .field("roundsPerSecond", &RackWeapon::roundsPerSecond)
        .field("shotSound", &RackWeapon::shotSound)
        .op("reload", &RackWeapon::reload);
}

void RackWeapon::reload() {
    if (frozen())
        return;
    int room = magazineSize - magazine;
    if (room <= 0 || ammo <= 0)
        return;
    int moved = std::min(room, ammo);
    magazine += moved;
    ammo -= moved;
    playRackSound_(&WeaponRack::reloadSound);
}

void RackWeapon::playRackSound_(Ref<AudioSource> WeaponRack::*which) const {
    for (const Object* o = object().parent(); o; o = o->parent())
        if (auto* rack = o->get<WeaponRack>()) {
            playSound(rack->*which);
            return;
        }
}

Object* RackWeapon::fire() {
    if (frozen())
        return nullptr;
    const Object* shooter = shooterOf(object());
    // a dead player's weapon takes no more fire attempts: nothing to shoot, no popup to raise
    if (auto* player = shooter->get<PlayerVitals>(); player && player->dead())
        return nullptr;
    if (magazine <= 0 && ammo <= 0) {
        outOfAmmo = true;
        playRackSound_(&WeaponRack::emptySound);
        return nullptr;
    }
    if (magazine <= 0)
        reload();
    --magazine;
    playSound(shotSound);

    glm::dvec3 origin = shooter->position();
    glm::dvec3 dir = forwardOf(*shooter);
    Object* best = nullptr;
    double bestAlong = std::numeric_limits<double>::max();
    auto consider = [&](Object& o, const glm::dvec3& centre, double radius) {
        double along = rayHit(origin, dir, range, centre, radius);
        if (along >= 0 && along < bestAlong) {
            bestAlong = along;
            best = &o;
        }
    };
    for (Component* c : world().all(*typeInfoOf<KitEnemy>())) {
        auto* e = static_cast<KitEnemy*>(c);
        Object& o = e->object();
        if (!o.shown() || o.destroying() || e->dead())
            continue; // shots pass through bodies
        consider(o, e->aimPoint(), e->hitRadius);
    }
    // the game's own enemies are anything solid on the enemy layer
    for (Component* c : world().all(*typeInfoOf<Collider>())) {
        auto* col = static_cast<Collider*>(c);
        Object& o = col->object();
        if (o.layer() != kEnemyLayer || !o.shown() || o.destroying() || o.get<KitEnemy>())
            continue;
        double radius = col->shape == Collider::Shape::sphere
                            ? col->size.x
                            : 0.5 * std::max({col->size.x, col->size.y, col->size.z});
        consider(o, o.position() + col->center, radius);
    }
    if (best)
        hit(*best);
    return best;
}

bool RackWeapon::hit(Object& target) const {
    bool took = false;
    if (auto* e = target.get<KitEnemy>()) {
        e->takeDamage(damage);
        took = true;
    }
    if (target.layer() == kEnemyLayer && onEnemyHit && onEnemyHit(target, damage))
        took = true;
    return took;
}

// --- KitEnemy -----------------------------------------------------------------------------------

void KitEnemy::describe(Describer<KitEnemy>& d) {
    d.field("hitPoints", &KitEnemy::hitPoints)
        .field("killCount", &KitEnemy::killCount)
        .field("removeBody", &KitEnemy::removeBody)
        .field("stayTime", &KitEnemy::stayTime)
        .field("speed", &KitEnemy::speed)
        .field("attackDamage", &KitEnemy::attackDamage)
        .field("attackRange", &KitEnemy::attackRange)
        .field("attackInterval", &KitEnemy::attackInterval)
        .field("hitRadius", &KitEnemy::hitRadius)
        .field("hitHeight", &KitEnemy::hitHeight)
        .op("takeDamage", &KitEnemy::takeDamage)
        .op("RemoveBody", &KitEnemy::RemoveBody);
}

void KitEnemy::start() {
    player_ = static_cast<PlayerVitals*>(world().findOne(*typeInfoOf<PlayerVitals>(), false));
}

void KitEnemy::update() {
    if (hitPoints <= 0)
        return;
    PlayerVitals* player = player_.get();
    if (!player || player->dead())
        return;
    double dt = world().time().delta;
    if (dt <= 0)
        return;

    Object& self = object();
    glm::dvec3 at = self.position();
    glm::dvec3 to = player->object().position() - at;
    to.y = 0;
    double dist = std::sqrt(to.x * to.x + to.z * to.z);
    if (dist > 0) {
        glm::dvec3 dir = to / dist;
        self.setRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::dvec3(0.0, 1.0, 0.0)));
        if (dist > attackRange) {
            double step = std::min(static_cast<double>(speed) * dt, dist - attackRange);
            self.setPosition(at + dir * step);
            dist -= step;
        }
    }
    if (dist > attackRange) {
        attacking_ = false;
        return;
    }
    if (!attacking_) {
        // Its first blow lands somewhere within one interval of reaching the player, drawn from
        // the run's seeded generator: a group arriving together does not swing as one, and a
        // seeded session replays the same fight. Drawn at every arrival, as the walk there
        // takes however long it takes.
        attacking_ = true;
        attackClock_ = attackInterval > 0 ? world().random().range(0.0f, attackInterval) : 0.0;
    } else {
        attackClock_ -= dt;
    }
    // within a nanosecond, as scheduled work is, so 1.5 s of 1/60 s frames is 90 frames
    if (attackClock_ <= 1e-9) {
        EnemySounds::play(&EnemySounds::attack, self.position());
        player->damage(attackDamage);
        attackClock_ += attackInterval > 0 ? attackInterval : 0.0;
        if (attackClock_ < 0)
            attackClock_ = 0;
    }
}

void KitEnemy::takeDamage(float amount) {
    if (hitPoints <= 0)
        return; // each enemy dies once
    hitPoints -= amount;
    if (hitPoints <= 0)
        die_();
    else
        EnemySounds::play(&EnemySounds::hurt, object().position());
}

void KitEnemy::die_() {
    if (diedOnce_)
        return;
    diedOnce_ = true;
    ++killCount;
    EnemySounds::play(&EnemySounds::death, object().position());
    world().log(object().name() + " died");
    if (onKill)
        onKill(*this);
    if (removeBody)
        invoke("RemoveBody", std::max(0.0f, stayTime));
}

void KitEnemy::RemoveBody() {
    if (!diedOnce_ || object().destroying())
        return;
    if (onBodyRemoved)
        onBodyRemoved(*this);
    world().destroy(object());
}

// --- EnemySounds --------------------------------------------------------------------------------

void EnemySounds::play(Ref<AudioSource> EnemySounds::*which, const glm::dvec3& where) {
    if (auto* set = World::current().findOne<EnemySounds>())
        playSoundAt(set->*which, where + glm::dvec3(0, 1.5, 0)); // a mouth, not the feet
}

void EnemySounds::describe(Describer<EnemySounds>& d) {
    d.field("attack", &EnemySounds::attack).field("hurt", &EnemySounds::hurt).field("death", &EnemySounds::death);
}

// --- Footsteps ----------------------------------------------------------------------------------

void Footsteps::start() {
    last_ = object().position();
}

void Footsteps::update() {
    glm::dvec3 now = object().position();
    double dx = now.x - last_.x, dz = now.z - last_.z;
    last_ = now;
    double moved = std::sqrt(dx * dx + dz * dz);
    // a jump across the map (a respawn, the console's `place`) is no walk
    if (moved > 2.0)
        return;
    walked_ += moved;
    if (stride > 0 && walked_ >= stride) {
        walked_ = std::fmod(walked_, static_cast<double>(stride));
        playSound(sound);
    }
}

void Footsteps::describe(Describer<Footsteps>& d) {
    d.field("sound", &Footsteps::sound).field("stride", &Footsteps::stride);
}

void registerKit(Registry& r) {
    r.add<PlayerVitals>("PlayerVitals");
    r.add<WeaponRack>("WeaponRack");
    r.add<RackWeapon>("RackWeapon");
    r.add<KitEnemy>("KitEnemy");
    r.add<Footsteps>("Footsteps");
    r.add<EnemySounds>("EnemySounds");
}

} // namespace garrison

#include "platform/kit/kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Forward is the object's local +z, so an unrotated object faces (0, 0, 1).
glm::dvec3 forwardOf(const Object& o) {
    return o.rotation() * glm::dvec3(0.0, 0.0, 1.0);
}

// The player a weapon belongs to: the nearest container carrying PlayerVitals, else the level's
// one player. Shots leave from the player's eye along its facing.
const Object* shooterOf(const Object& weaponObject) {
    for (const Object* o = &weaponObject; o; o = o->parent())
        if (o->get<PlayerVitals>())
            return o;
    if (auto* p =
            static_cast<PlayerVitals*>(World::current().findOne(*typeInfoOf<PlayerVitals>(), true)))
        return &p->object();
    return &weaponObject;
}

// Distance along the ray at which it passes within `radius` of `centre`, or a negative value for
// a miss (behind the muzzle, beyond `range`, or wide of the target).
double rayHit(const glm::dvec3& origin, const glm::dvec3& dir, double range,
              const glm::dvec3& centre, double radius) {
    // dir must have length 1, or `along` would not be a distance. With origin 0, dir (0, 0, 1),
    // centre (1, 0, 10) and radius 1.5, along is 10 and off is (1, 0, 0); 1 <= 2.25, so the result
    // is 10. That is the point of closest approach, not where the ray enters the sphere.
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
    // Drops whatever value the scene gave; update() raises it again if hit points are low.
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
    // God mode stops blows that come through here; the check in update() does not look at it.
    if (dead_ || god_ || amount <= 0)
        return;
    // Death comes below 1, not at 0: 10 hit points less 9.5 leave 0.5, and the player dies within
    // this call.
    hitPoints -= amount;
    playSound(hurtSound);
    if (hitPoints < 1)
        die_();
}

void PlayerVitals::die_() {
    if (dead_)
        return;
    // Set before the callback runs, so damage dealt from inside onDeath returns early and the
    // death is reported once.
    dead_ = true;
    world().log("player died");
    if (onDeath)
        onDeath();
}

void PlayerVitals::lookAt(const glm::dvec3& point) {
    glm::dvec3 to = point - object().position();
    double flat = std::sqrt(to.x * to.x + to.z * to.z);
    // A point at the player's own position gives no direction, so the view stays as it is.
    if (flat == 0 && to.y == 0)
        return;
    // Yaw is 0 along +z and 90 along +x. A point 3 to the side on +x and 3 up gives yaw 90 and
    // pitch -45.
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

// Counts owned weapons from 1, skipping the rest: with slots owned, not owned, owned, n = 2 picks
// slot 2. Returns false when fewer than n are owned.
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
        // The remainder of a negative number is negative in C++, hence the second + n. With 4
        // slots, current 0 and direction -1, -1 % 4 is -1, then 3. The loop stops before n, so
        // with no other owned weapon the current one stays.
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

// Null covers a bad index, an empty reference and an object without a RackWeapon, so callers need
// one test.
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
    // Choosing the weapon already in hand succeeds without a sound.
    if (index != currentWeapon)
        playSound(switchSound);
    equip_(index);
    return true;
}

// The caller must have checked that slot(index) is not null, since the object is used here
// untested. Comparing objects rather than indices keeps a weapon listed in two slots from being
// hidden.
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
    // Moves only what fits and what is left: size 12, magazine 5 and ammo 4 give room 7, so 4
    // rounds move, leaving magazine 9 and ammo 0.
    int moved = std::min(room, ammo);
    magazine += moved;
    ammo -= moved;
    playRackSound_(&WeaponRack::reloadSound);
}

void RackWeapon::playRackSound_(Ref<AudioSource> WeaponRack::*which) const {
    // The search begins at the parent, and the nearest rack above supplies the sound; without a
    // rack there is silence.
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
    // Only a trigger pull with both counts empty raises outOfAmmo; firing the last round does not.
    if (magazine <= 0 && ammo <= 0) {
        outOfAmmo = true;
        playRackSound_(&WeaponRack::emptySound);
        return nullptr;
    }
    // An empty magazine refills and still fires in the same call: magazine 0, ammo 30 and size 12
    // become 12 and 18, then 11 after the shot.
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
        // The strict comparison keeps the earlier candidate on a tie, and kit enemies are tried
        // before plain colliders.
        if (along >= 0 && along < bestAlong) {
            bestAlong = along;
            best = &o;
        }
    };
    for (Component* c : world().all(*typeInfoOf<KitEnemy>())) {
        auto* e = static_cast<KitEnemy*>(c);
        Object& o = e->object();
        // all() also lists components on hidden objects, so those are filtered out here.
        if (!o.shown() || o.destroying() || e->dead())
            continue; // shots pass through bodies
        consider(o, e->aimPoint(), e->hitRadius);
    }
    // the game's own enemies are anything solid on the enemy layer
    for (Component* c : world().all(*typeInfoOf<Collider>())) {
        auto* col = static_cast<Collider*>(c);
        Object& o = col->object();
        // An object with a KitEnemy was already tried by its own aim point and radius, or ruled
        // out as dead, so its collider must not bring it back.
        if (o.layer() != kEnemyLayer || !o.shown() || o.destroying() || o.get<KitEnemy>())
            continue;
        // Any other shape is treated as a sphere of half its longest side: a size of 1 x 2 x 1
        // gives radius 1.
        double radius = col->shape == Collider::Shape::sphere
                            ? col->size.x
                            : 0.5 * std::max({col->size.x, col->size.y, col->size.z});
        consider(o, o.position() + col->center, radius);
    }
    // Damage waits until both loops are over, because the callbacks it triggers may change the
    // component lists being walked.
    if (best)
        hit(*best);
    return best;
}

// A kit enemy on the enemy layer gets both: its own damage and the onEnemyHit callback. The result
// is true if either one took the hit.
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
        .field("personalSpace", &KitEnemy::personalSpace)
        .hidden("placed", &KitEnemy::placed_)
        .hidden("rank", &KitEnemy::rank_)
        .op("takeDamage", &KitEnemy::takeDamage)
        .op("RemoveBody", &KitEnemy::RemoveBody);
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kClaimReach = 6;      // metres beyond its ring at which an enemy takes a place
constexpr int kRanks = 12;             // rings round the player, the reach's first
constexpr int kRetryFrames = 15;       // a waiting enemy looks for a nearer place this often
constexpr double kStraight = 0.8;      // radians off its place's bearing it still walks straight
constexpr double kReachSlack = 1e-3;   // metres: standing at its reach is within it
constexpr double kGolden = 2.39996323; // radians: spreads the pushes of bodies on one spot

double flatDistance(const glm::dvec3& a, const glm::dvec3& b) {
    double dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz); // hypot's care for overflow costs a crowd dearly
}

glm::dvec3 onRing(const glm::dvec3& centre, double bearing, double radius) {
    return {centre.x + radius * std::sin(bearing), centre.y, centre.z + radius * std::cos(bearing)};
}

double bearingOf(const glm::dvec3& centre, const glm::dvec3& at) {
    return std::atan2(at.x - centre.x, at.z - centre.z);
}

double wrapAngle(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    return (a < 0 ? a + 2 * kPi : a) - kPi;
}

// Whether another kit enemy takes up room: a live one standing, or its body lying.
bool inPlay(const KitEnemy& e) {
    const Object& o = e.object();
    return o.shown() && !o.destroying();
}

// The game's solid enemies (the enemy layer, no kit enemy): where they stand and how wide.
bool solidEnemy(const Collider& c, glm::dvec3& centre, double& radius) {
    const Object& o = c.object();
    if (c.isTrigger || !c.enabled() || o.layer() != RackWeapon::kEnemyLayer || !o.shown() ||
        o.destroying() || o.get<KitEnemy>())
        return false;
    centre = o.position() + c.center;
    radius = c.shape == Collider::Shape::sphere ? c.size.x : 0.5 * std::max(c.size.x, c.size.z);
    return true;
}

// Who stands near whom, for the crowd's steps: a hash grid of 2.5 m cells rebuilt at the first
// kit enemy's step of each frame, in buffers that keep their room from frame to frame. An entry
// only says where to look: the step reads the enemy's position, body or place as they are now,
// so those who moved earlier in the frame count where they stand. A cell holds a person (a live
// enemy at its feet, a body at its middle), an enemy's place, or a solid enemy of the game.
// Looking at a spot visits the 3 x 3 cells round it, at most kVisits entries, so a crowd packed
// tighter than it may stand costs no more per enemy than a spread one.
struct CrowdIndex {
    enum Kind : uint8_t { person, place, solid };
    struct Entry {
        KitEnemy* enemy; // none for a solid
        glm::dvec3 at;   // a solid's centre
        double radius;   // a solid's
        Kind kind;
        int next;
    };
    static constexpr double kCell = 2.5;
    static constexpr int kBuckets = 4096;
    static constexpr int kVisits = 48;

    const World* world = nullptr;
    uint64_t frame = ~uint64_t(0);
    std::vector<int> heads = std::vector<int>(kBuckets, -1);
    std::vector<Entry> entries;
    std::array<int, kRanks + 1> perRank{}; // places taken on each rank
    int outerRank = 0;                     // the furthest rank anyone holds a place on
    int bodies = 0;                        // bodies lying

    static int bucket(const glm::dvec3& p, int dx = 0, int dz = 0) {
        auto ix = static_cast<int64_t>(std::floor(p.x / kCell)) + dx;
        auto iz = static_cast<int64_t>(std::floor(p.z / kCell)) + dz;
        auto h = static_cast<uint64_t>(ix * 73856093) ^ static_cast<uint64_t>(iz * 19349663);
        return static_cast<int>(h % kBuckets);
    }
    void add(KitEnemy* e, const glm::dvec3& at, Kind kind, double radius = 0) {
        int b = bucket(at);
        entries.push_back({e, at, radius, kind, heads[static_cast<size_t>(b)]});
        heads[static_cast<size_t>(b)] = static_cast<int>(entries.size() - 1);
    }
    // Calls `visit(entry)` for the entries round `p` (a bucket shared by two of the nine cells
    // is read once).
    template <typename F>
    void near(const glm::dvec3& p, F&& visit) const {
        int seen[9];
        int count = 0, visits = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                int b = bucket(p, dx, dz);
                if (std::find(seen, seen + count, b) != seen + count)
                    continue;
                seen[count++] = b;
                for (int i = heads[static_cast<size_t>(b)]; i >= 0;
                     i = entries[static_cast<size_t>(i)].next) {
                    if (++visits > kVisits)
                        return;
                    visit(entries[static_cast<size_t>(i)]);
                }
            }
    }
};

CrowdIndex& crowdIndex() {
    static CrowdIndex index;
    return index;
}

} // namespace

void KitEnemy::start() {
    player_ = static_cast<PlayerVitals*>(world().findOne(*typeInfoOf<PlayerVitals>(), false));
    // a newcomer (or a new world at an old one's address and frame) is indexed afresh
    crowdIndex().world = nullptr;
}

void KitEnemy::indexCrowd_(const glm::dvec3& centre) const {
    CrowdIndex& c = crowdIndex();
    const FrameTime& t = world().time();
    if (c.world == &world() && c.frame == t.frame)
        return;
    c.world = &world();
    c.frame = t.frame;
    std::fill(c.heads.begin(), c.heads.end(), -1);
    c.entries.clear();
    c.perRank.fill(0);
    c.outerRank = 0;
    c.bodies = 0;
    for (Component* k : world().all(*typeInfoOf<KitEnemy>())) {
        auto* e = static_cast<KitEnemy*>(k);
        if (!inPlay(*e))
            continue;
        c.add(e, e->dead() ? e->bodyCentre() : e->object().position(), CrowdIndex::person);
        c.bodies += e->dead() ? 1 : 0;
        if (e->placed_ && !e->dead()) {
            c.add(e, e->spot_(centre), CrowdIndex::place);
            c.perRank[static_cast<size_t>(std::clamp(e->rank_, 0, kRanks))] += 1;
            c.outerRank = std::max(c.outerRank, e->rank_);
        }
    }
    for (Component* k : world().all(*typeInfoOf<Collider>())) {
        glm::dvec3 at;
        double radius = 0;
        if (solidEnemy(*static_cast<Collider*>(k), at, radius))
            c.add(nullptr, at, CrowdIndex::solid, radius);
    }
}

glm::dvec3 KitEnemy::bodyCentre() const {
    glm::dvec3 back = object().rotation() * glm::dvec3(0.0, 0.0, -1.0);
    back.y = 0;
    double n = glm::length(back);
    return n > 1e-9 ? object().position() + back * (0.55 / n) : object().position();
}

double KitEnemy::ringRadius_(int rank) const {
    return std::max(static_cast<double>(attackRange), 0.0) +
           rank * std::max(static_cast<double>(personalSpace), 0.1);
}

glm::dvec3 KitEnemy::spot_(const glm::dvec3& centre) const {
    return {centre.x + spotOffset_.x, centre.y, centre.z + spotOffset_.y};
}

bool KitEnemy::spotFree_(const glm::dvec3& spot) const {
    const PlayerVitals* player = player_.get();
    const glm::dvec3 centre = player ? player->object().position() : spot;
    const double tolerance = 1e-6;
    bool free = true;
    crowdIndex().near(spot, [&](const CrowdIndex::Entry& n) {
        if (!free)
            return;
        if (n.kind == CrowdIndex::solid) {
            free = flatDistance(spot, n.at) >= n.radius + 0.5 * personalSpace - tolerance;
            return;
        }
        KitEnemy* other = n.enemy;
        if (other == this || !inPlay(*other))
            return;
        if (n.kind == CrowdIndex::person && other->dead())
            free = flatDistance(spot, other->bodyCentre()) >= other->bodyClearance() - tolerance;
        else if (n.kind == CrowdIndex::place && other->placed_ && !other->dead())
            free = flatDistance(spot, other->spot_(centre)) >=
                   std::max(personalSpace, other->personalSpace) - tolerance;
    });
    return free;
}

bool KitEnemy::findPlace_(const glm::dvec3& centre, const glm::dvec3& at, int lastRank,
                          double window) {
    // Places on a rank lie on a grid of half a place's width, tried outward from the bearing it
    // comes from: the first arrivals stand where they came in and later ones spread round.
    const double from = bearingOf(centre, at);
    const bool had = placed_;
    const double hadBearing = bearing_;
    const int hadRank = rank_;
    placed_ = false; // its own place does not count against the new one
    CrowdIndex& crowd = crowdIndex();
    for (int rank = 0; rank <= lastRank; ++rank) {
        double radius = ringRadius_(rank);
        double chord =
            std::min(1.0, std::max(static_cast<double>(personalSpace), 0.1) / (2 * radius));
        double step = radius > 0 ? std::asin(chord) : kPi; // half the angle a place spans
        // a rank whose places are all taken is not searched (one freed this frame is seen on
        // the next)
        if (crowd.perRank[static_cast<size_t>(std::clamp(rank, 0, kRanks))] >=
            static_cast<int>(std::floor(kPi / step)))
            continue;
        auto steps = static_cast<int>(std::ceil(std::min(window, kPi) / step));
        double first = std::round(from / step) * step;
        for (int k = 0; k <= steps; ++k)
            for (int side : {1, -1}) {
                if (k == 0 && side < 0)
                    continue;
                double bearing = first + side * k * step;
                if (spotFree_(onRing(centre, bearing, radius))) {
                    bearing_ = wrapAngle(bearing);
                    rank_ = rank;
                    placed_ = true;
                    spotOffset_ = {radius * std::sin(bearing_), radius * std::cos(bearing_)};
                    // the others of this frame see it at once
                    crowd.add(this, spot_(centre), CrowdIndex::place);
                    crowd.perRank[static_cast<size_t>(std::clamp(rank, 0, kRanks))] += 1;
                    crowd.outerRank = std::max(crowd.outerRank, rank);
                    return true;
                }
            }
    }
    placed_ = had; // no room: it keeps what it held
    bearing_ = hadBearing;
    rank_ = hadRank;
    return false;
}

glm::dvec3 KitEnemy::waypoint_(const glm::dvec3& centre, const glm::dvec3& at) const {
    const glm::dvec3 spot = spot_(centre);
    const double now = bearingOf(centre, at);
    const double turn = wrapAngle(bearing_ - now);
    const double dist = flatDistance(at, centre);
    if (std::abs(turn) <= kStraight || dist < 1e-6)
        return spot;
    // a place round the side: go round outside the crowd, closing in as it goes, and walk
    // straight once the place lies ahead
    int outer = std::max(rank_, crowdIndex().outerRank);
    double radius = std::max(ringRadius_(outer + 1), dist * 0.85);
    return onRing(centre, now + (turn > 0 ? kStraight : -kStraight), radius);
}

glm::dvec3 KitEnemy::keepApart_(const glm::dvec3& at) const {
    // Out of anyone closer than its personal space, by the whole overlap: whoever moves last
    // steps out, so no two end a frame inside each other's space, and what of its step went
    // past the other is kept, so it slides round them.
    glm::dvec3 push(0.0);
    int index = 0;
    auto away = [&](const glm::dvec3& from, double keep) {
        double d = flatDistance(at, from);
        if (d >= keep)
            return;
        glm::dvec3 dir =
            d > 1e-9 ? glm::dvec3(at.x - from.x, 0.0, at.z - from.z) / d
                     : glm::dvec3(std::sin(index * kGolden), 0.0, std::cos(index * kGolden));
        push += dir * (keep - d);
    };
    crowdIndex().near(at, [&](const CrowdIndex::Entry& n) {
        ++index;
        if (n.kind == CrowdIndex::solid) {
            away(n.at, n.radius + 0.5 * personalSpace);
            return;
        }
        KitEnemy* other = n.enemy;
        if (n.kind != CrowdIndex::person || other == this || !inPlay(*other))
            return;
        if (other->dead())
            away(other->bodyCentre(), other->bodyClearance());
        else
            away(other->object().position(), std::max(personalSpace, other->personalSpace));
    });
    return push;
}

glm::dvec3 KitEnemy::slide_(const glm::dvec3& at, glm::dvec3 step) const {
    // against a body it touches, it slides along it instead of pressing in: what goes towards
    // the body is dropped, what goes past it is kept
    crowdIndex().near(at, [&](const CrowdIndex::Entry& n) {
        KitEnemy* other = n.enemy;
        if (n.kind != CrowdIndex::person || other == this || !inPlay(*other) || !other->dead())
            return; // the living step aside (keepApart_), a body does not
        glm::dvec3 from = other->bodyCentre();
        glm::dvec3 to(from.x - at.x, 0.0, from.z - at.z);
        double d = glm::length(to);
        if (d < 1e-9 || d > other->bodyClearance() + glm::length(step))
            return;
        to /= d;
        double in = glm::dot(step, to);
        if (in > 0)
            step -= to * in;
    });
    return step;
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
    const glm::dvec3 centre = player->object().position();
    glm::dvec3 at = self.position();
    double dist = flatDistance(at, centre);
    indexCrowd_(centre);

    // its place round the player: dropped when a body now lies there (the player moved), a
    // nearer one looked for now and then while it waits on an outer rank, one taken on the
    // way in
    if (placed_ && !spotFree_(spot_(centre)))
        placed_ = false;
    if (placed_ && rank_ > 0 && --retryIn_ <= 0) {
        retryIn_ = kRetryFrames;
        findPlace_(centre, at, rank_ - 1, kStraight); // only where it can step straight in
    }
    if (!placed_ && dist <= ringRadius_(0) + kClaimReach) {
        retryIn_ = kRetryFrames;
        findPlace_(centre, at, kRanks, kPi);
    }

    glm::dvec3 goal;
    if (placed_) {
        goal = waypoint_(centre, at);
    } else {
        // far off, or no room anywhere: straight at the player, up to its reach
        double room = std::max(dist - ringRadius_(0), 0.0);
        goal = dist > 1e-9 ? at + (centre - at) * (room / dist) : at;
        goal.y = at.y;
    }
    glm::dvec3 to(goal.x - at.x, 0.0, goal.z - at.z);
    double far = glm::length(to);
    if (far > 1e-12) {
        glm::dvec3 step = to * (std::min(static_cast<double>(speed) * dt, far) / far);
        at += crowdIndex().bodies > 0 ? slide_(at, step) : step;
    }
    // again when it had to step out: stepping out of one may take it into another
    if (glm::dvec3 out = keepApart_(at); out != glm::dvec3(0.0)) {
        at += out;
        at += keepApart_(at);
    }
    self.setPosition(at);

    glm::dvec3 look = centre - at;
    look.y = 0;
    dist = glm::length(look);
    if (dist > 0)
        self.setRotation(glm::angleAxis(std::atan2(look.x, look.z), glm::dvec3(0.0, 1.0, 0.0)));
    if (dist > std::max(static_cast<double>(attackRange), 0.0) + kReachSlack) {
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
        lastBlowAt_ = world().time().time;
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
    // Hit points are a settable field; if they were raised after death, a second fall to zero
    // would end here without another kill.
    if (diedOnce_)
        return;
    diedOnce_ = true;
    // Counted before onKill, so the callback sees the new total.
    ++killCount;
    EnemySounds::play(&EnemySounds::death, object().position());
    world().log(object().name() + " died");
    if (onKill)
        onKill(*this);
    if (removeBody)
        invoke("RemoveBody", std::max(0.0f, stayTime));
}

void KitEnemy::RemoveBody() {
    // Also an operation that can be called directly, so a living enemy is left alone, and a body
    // already on its way out is not reported twice.
    if (!diedOnce_ || object().destroying())
        return;
    // The callback runs before the destroy request, while the object is still in place.
    if (onBodyRemoved)
        onBodyRemoved(*this);
    world().destroy(object());
}

// --- EnemySounds --------------------------------------------------------------------------------

void EnemySounds::play(Ref<AudioSource> EnemySounds::*which, const glm::dvec3& where) {
    // One EnemySounds component serves all enemies; without one they are silent.
    if (auto* set = World::current().findOne<EnemySounds>())
        playSoundAt(set->*which, where + glm::dvec3(0, 1.5, 0)); // a mouth, not the feet
}

void EnemySounds::describe(Describer<EnemySounds>& d) {
    d.field("attack", &EnemySounds::attack)
        .field("hurt", &EnemySounds::hurt)
        .field("death", &EnemySounds::death);
}

// --- Footsteps ----------------------------------------------------------------------------------

void Footsteps::start() {
    // Makes the first update measure from the starting place.
    last_ = object().position();
}

void Footsteps::update() {
    glm::dvec3 now = object().position();
    double dx = now.x - last_.x, dz = now.z - last_.z;
    // Updated before the jump test, so the frame after a jump measures from the new place. Height
    // plays no part in the distance.
    last_ = now;
    double moved = std::sqrt(dx * dx + dz * dz);
    // a jump across the map (a respawn, the console's `place`) is no walk
    if (moved > 2.0)
        return;
    walked_ += moved;
    if (stride > 0 && walked_ >= stride) {
        // Keeps the distance beyond the stride for the next step: with stride 0.8, 0.85 walked
        // leaves 0.05. A stride of 0 or less gives no sound.
        walked_ = std::fmod(walked_, static_cast<double>(stride));
        playSound(sound);
    }
}

void Footsteps::describe(Describer<Footsteps>& d) {
    d.field("sound", &Footsteps::sound).field("stride", &Footsteps::stride);
}

// registerPlatform calls this, so a new kit component needs adding only here.
void registerKit(Registry& r) {
    r.add<PlayerVitals>("PlayerVitals");
    r.add<WeaponRack>("WeaponRack");
    r.add<RackWeapon>("RackWeapon");
    r.add<KitEnemy>("KitEnemy");
    r.add<Footsteps>("Footsteps");
    r.add<EnemySounds>("EnemySounds");
}

} // namespace garrison

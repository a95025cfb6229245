/*
 * Decides whether two colliders overlap, gives bodies their motion, and turns overlaps into enter
 * events. Shapes are rebuilt from object position and scale on each test, so nothing is cached and
 * a moved object is seen at once. The contact step lists the pairs overlapping now, compares them
 * with the list kept from the previous step, and calls back only for the new ones. That kept list
 * is the only state carried between steps.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/vector_codec.h"
#include "platform/core/world.h"

namespace garrison {

namespace {
struct Box {
    glm::dvec3 lo, hi;
};
// `center` is added unscaled, while `size` follows the object's scale. A mirrored object has a
// negative scale, hence the abs: size 2 at scale -3 gives half -3, then 3, keeping lo <= hi as the
// clamp and interval tests need.
Box boxOf(const Collider& c) {
    glm::dvec3 mid = c.object().position() + c.center;
    glm::dvec3 half = c.size * c.object().local().scale * 0.5;
    half = glm::abs(half);
    return {mid - half, mid + half};
}
// Only the x scale counts, so uneven scaling leaves a sphere round.
double radiusOf(const Collider& c) {
    return std::abs(c.size.x * c.object().local().scale.x);
}
glm::dvec3 centreOf(const Collider& c) {
    return c.object().position() + c.center;
}
// The clamp finds the box's nearest point to p. A centre inside the box clamps to itself, giving
// distance 0 and a hit; exact touching counts too.
bool sphereBox(const glm::dvec3& p, double r, const Box& b) {
    glm::dvec3 q = glm::clamp(p, b.lo, b.hi);
    glm::dvec3 d = p - q;
    return glm::dot(d, d) <= r * r;
}
} // namespace

bool Collider::overlaps(const Collider& o) const {
    if (shape == Shape::sphere && o.shape == Shape::sphere) {
        glm::dvec3 d = centreOf(*this) - centreOf(o);
        double r = radiusOf(*this) + radiusOf(o);
        return glm::dot(d, d) <= r * r;
    }
    if (shape == Shape::sphere)
        return sphereBox(centreOf(*this), radiusOf(*this), boxOf(o));
    if (o.shape == Shape::sphere)
        return sphereBox(centreOf(o), radiusOf(o), boxOf(*this));
    Box a = boxOf(*this), b = boxOf(o);
    // Boxes meet only when their intervals meet on all three axes; one gap is enough to part them.
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
           a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

void Collider::describe(Describer<Collider>& d) {
    d.field("shape", &Collider::shape)
        .field("size", &Collider::size)
        .field("center", &Collider::center)
        .field("isTrigger", &Collider::isTrigger);
}

void Rigidbody::addExplosionForce(float force, const glm::dvec3& centre, float radius) {
    glm::dvec3 d = object().position() - centre;
    double dist = glm::length(d);
    if (radius <= 0 || dist >= radius)
        return;
    // At the very centre there is no direction to normalise, so the push goes straight up.
    glm::dvec3 dir = dist > 1e-9 ? d / dist : glm::dvec3(0, 1, 0);
    double strength = force * (1.0 - dist / radius);
    double m = mass > 0 ? mass : 1;
    // With force 500, radius 10, distance 4 and mass 2: strength is 300, and velocity gains 300 /
    // 2 * 0.02 = 3.
    velocity += dir * (strength / m * 0.02);
}

void Rigidbody::update() {
    double dt = world().time().delta;
    if (useGravity)
        velocity.y -= 9.81 * dt;
    // Uses the velocity gravity has just changed, so a fall begins in the same frame.
    object().setPosition(object().position() + velocity * dt);
}

void Rigidbody::describe(Describer<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("velocity", &Rigidbody::velocity);
}

void TriggerContacts::step(World& world) {
    const TypeInfo* colliderType = typeInfoOf<Collider>();
    if (!colliderType)
        return;
    const auto& colliders = world.all(*colliderType);
    contactsNow_.clear();
    for (Component* t : colliders) {
        auto* trigger = static_cast<Collider*>(t);
        if (!trigger->isActiveAndEnabled() || !trigger->isTrigger)
            continue;
        for (Component* o : colliders) {
            if (o == t || !o->isActiveAndEnabled() || &o->object() == &t->object())
                continue;
            auto* other = static_cast<Collider*>(o);
            // Two triggers meet twice in these loops; only the pass whose `trigger` has the lower
            // address records them. That also fixes the pair's order, which `touching` relies on.
            if (other->isTrigger && other < trigger)
                continue; // each trigger pair once
            if (!trigger->overlaps(*other))
                continue;
            contactsNow_.emplace_back(&trigger->object(), &other->object());
        }
    }
    // references, not pointers: a freed object's address may be reused by a new one
    auto touching = [&](Object* a, Object* b) {
        return std::any_of(contacts_.begin(), contacts_.end(),
                           [&](auto& p) { return p.first.get() == a && p.second.get() == b; });
    };
    entering_.clear();
    for (auto& [a, b] : contactsNow_)
        if (!touching(a.get(), b.get()))
            entering_.emplace_back(a, b);
    // Must follow the comparison above: swapped earlier, each pair would find itself and none
    // would enter.
    contacts_.swap(contactsNow_);
    // a contact step may destroy or deactivate either side: look both up before every call
    for (auto& [a, b] : entering_) {
        Object* x = a.get();
        Object* y = b.get();
        if (!x || !y)
            continue;
        // Indexed, with the size read each round, because a callback may change the component
        // list.
        for (size_t i = 0; i < x->components().size() && b.get(); ++i)
            if (x->components()[i]->isActiveAndEnabled())
                x->components()[i]->onTriggerEnter(*y);
        x = a.get();
        y = b.get();
        if (!x || !y)
            continue;
        for (size_t i = 0; i < y->components().size() && a.get(); ++i)
            if (y->components()[i]->isActiveAndEnabled())
                y->components()[i]->onTriggerEnter(*x);
    }
    entering_.clear();
}

void TriggerContacts::forgetDestroyed() {
    // The other two lists need no sweep, as `step` clears them before refilling.
    std::erase_if(contacts_, [](auto& p) {
        Object* a = p.first.get();
        Object* b = p.second.get();
        return !a || !b || a->destroying() || b->destroying();
    });
}

} // namespace garrison

/*
 * Keeps an object's place in its tree: its world transform, whether it is shown, and its
 * components. World transforms are not stored but worked out through the parents on each call. A
 * change of active state flows down from setActive through refreshShown, which tells the World
 * which components went live or left; those calls can re-enter this code, so state is read again
 * after them.
 */
#include "platform/core/object.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace garrison {

glm::dquat rotationFromEuler(const glm::dvec3& e) {
    glm::dvec3 r = glm::radians(e);
    glm::dquat qx = glm::angleAxis(r.x, glm::dvec3(1, 0, 0));
    glm::dquat qy = glm::angleAxis(r.y, glm::dvec3(0, 1, 0));
    glm::dquat qz = glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
    // The rightmost factor acts first. eulerFromRotation reads matrix entries that assume this
    // order, so the two must change together.
    return qy * qx * qz;
}

glm::dvec3 eulerFromRotation(const glm::dquat& q) {
    glm::dmat3 m = glm::mat3_cast(glm::normalize(q)); // m[column][row]
    // The forward axis has height -sin(pitch); rounding can carry it just past 1, where asin gives
    // NaN.
    double sp = std::clamp(-m[2][1], -1.0, 1.0);
    double pitch = std::asin(sp), yaw, roll;
    if (std::abs(sp) < 0.9999999) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else { // looking straight up or down: fold roll into yaw
        // Here yaw and roll turn about the same line, so just their combination can be recovered:
        // pitch 90, yaw 30, roll 10 comes back as 90, 20, 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    // Moves -180 to 180 to keep the half-open range, and flattens rounding noise and negative zero
    // to 0.
    auto deg = [](double a) {
        double d = glm::degrees(a);
        if (d <= -180.0)
            d += 360.0;
        return std::abs(d) < 1e-12 ? 0.0 : d;
    };
    return {deg(pitch), deg(yaw), deg(roll)};
}

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() = default;

Object* Object::child(std::string_view n) const {
    for (Object* c : children_)
        if (c->name_ == n)
            return c;
    return nullptr;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (attached_)
        refreshShown(parent_ ? parent_->shown_ : true);
}

void Object::refreshShown(bool parentShown) {
    bool now = parentShown && activeSelf_;
    if (now != shown_) {
        shown_ = now;
        World& e = World::current();
        // by index: a step may add components or change other objects
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroyed_)
                continue;
            if (now) {
                // components made in this load are enabled after every creation step has run
                if (c.awoken_ && c.enabled_ && !c.live_ && !destroying_)
                    e.componentBecameLive_(c);
            } else {
                if (c.live_)
                    e.componentLeftLive_(c);
                c.stopRoutines();
            }
            // The nested call that changed the state has already walked the components and
            // children with the newer value; going on would apply the stale one.
            if (shown_ != now)
                return; // a step changed this object's state again
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshShown(shown_);
}

void Object::settleShown_(bool parentShown) {
    shown_ = parentShown && activeSelf_;
    for (Object* c : children_)
        c->settleShown_(shown_);
}

// Each level applies its direct parent's own scale, not a product of all scales above. A parent at
// x 10 with scale 2 puts a child with local x 3 at 16.
glm::dvec3 Object::position() const {
    if (!parent_)
        return local_.position;
    return parent_->position() + parent_->rotation() * (parent_->local_.scale * local_.position);
}

glm::dquat Object::rotation() const {
    return parent_ ? parent_->rotation() * local_.rotation : local_.rotation;
}

void Object::setPosition(const glm::dvec3& world) {
    if (!parent_) {
        local_.position = world;
        return;
    }
    glm::dvec3 rel = glm::inverse(parent_->rotation()) * (world - parent_->position());
    glm::dvec3 s = parent_->local_.scale;
    // Inverts position(): world x 16 under that parent gives 6 / 2 = 3. An axis scaled to zero has
    // no inverse, so its offset becomes 0 instead of dividing by zero.
    local_.position = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0,
                       s.z != 0 ? rel.z / s.z : 0};
}

void Object::setRotation(const glm::dquat& world) {
    local_.rotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Object::rotateAround(const glm::dvec3& axis, double degrees) {
    glm::dquat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying on the left turns about the world axis; normalizing stops rounding from building
    // up over repeated turns.
    setRotation(glm::normalize(turn * rotation()));
}

Component* Object::get(const TypeInfo& type) const {
    for (auto& c : components_)
        if (&c->type() == &type && !c->destroyed_)
            return c.get();
    return nullptr;
}

Component& Object::add(const TypeInfo& type) {
    auto c = type.create();
    c->object_ = this;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (attached_) {
        World& e = World::current();
        e.attach_(ref);
        // Set before awake() because refreshShown skips components not yet awoken, and awake() may
        // itself change what is shown.
        ref.awoken_ = true;
        ref.awake();
        // Every condition is tested after awake(), which may have hidden the object, disabled or
        // destroyed the component, or already made it live.
        if (shown_ && ref.enabled_ && !ref.live_ && !destroying_ && !ref.destroyed_)
            e.componentBecameLive_(ref);
    }
    return ref;
}

} // namespace garrison

#pragma once
// Colliders (boxes and spheres, not turned by rotation) and trigger contacts: when a trigger
// collider starts to overlap another, both objects' components get onTriggerEnter.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace garrison {

class Collider : public Component {
public:
    enum class Shape { box, sphere };
    Shape shape = Shape::box;
    glm::dvec3 size{1.0}; // a box's full extents; a sphere's radius is size.x
    glm::dvec3 center{0.0};
    bool isTrigger = false;

    bool overlaps(const Collider& other) const;
    static void describe(Describer<Collider>& d);
};
GARRISON_ENUM(Collider::Shape, {"box", 0}, {"sphere", 1});

class Rigidbody : public Component {
public:
    float mass = 1;
    bool useGravity = false;
    glm::dvec3 velocity{0.0};

    // Pushes the body away from `centre`: full force at the centre, none at `radius` and beyond,
    // applied as a force over one physics step of 0.02 s.
    void addExplosionForce(float force, const glm::dvec3& centre, float radius);
    void update() override; // moves by its velocity in game time
    static void describe(Describer<Rigidbody>& d);
};

class World;

// Which trigger colliders touch what, frame to frame. Each frame, a pair that starts to overlap
// gives both objects' live components onTriggerEnter; a pair that stays in contact does not
// again until it has parted.
class TriggerContacts {
public:
    void step(World& world);
    // Contacts of objects being destroyed go, so a freed object's slot never counts as touching.
    void forgetDestroyed();

private:
    using Contact = std::pair<ObjectRef, ObjectRef>;
    std::vector<Contact> contacts_; // trigger pairs touching last frame
    std::vector<Contact> contactsNow_;
    std::vector<Contact> entering_;
};

} // namespace garrison

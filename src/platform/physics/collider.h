#pragma once
// Colliders (boxes and spheres, not turned by rotation) and trigger contacts: when a trigger
// collider starts to overlap another, both objects' components get onTriggerEnter.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/scene/vector_codec.h"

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

} // namespace garrison

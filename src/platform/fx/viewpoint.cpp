/*
 * Moves an object round a circle and keeps it facing a point at the centre. Each update advances
 * the angle, and place() works out position and rotation from it afresh, so no error builds up in
 * the pose.
 */
#include "platform/fx/viewpoint.h"

#include <cmath>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace garrison {

void Viewpoint::describe(Describer<Viewpoint>& d) {
    d.field("target", &Viewpoint::target)
        .field("radius", &Viewpoint::radius)
        .field("height", &Viewpoint::height)
        .field("lookHeight", &Viewpoint::lookHeight)
        .field("degreesPerSecond", &Viewpoint::degreesPerSecond)
        .field("angle", &Viewpoint::angle);
}

void Viewpoint::start() {
    place();
}

void Viewpoint::update() {
    angle = static_cast<float>(std::fmod(
        angle + degreesPerSecond * static_cast<float>(world().time().unscaledDelta), 360.0f));
    // fmod keeps the sign of its input, so a backward drift from 1 by 3 degrees gives -2, which
    // becomes 358 here.
    if (angle < 0)
        angle += 360.0f;
    place();
}

void Viewpoint::place() {
    const Object* t = target.get();
    const glm::dvec3 centre = t ? t->position() : glm::dvec3(0.0);
    const double a = glm::radians(static_cast<double>(angle));
    // Angle 0 puts the eye at -Z and 90 at +X.
    const glm::dvec3 eye = centre + glm::dvec3(std::sin(a) * radius, height, -std::cos(a) * radius);
    const glm::dvec3 to = centre + glm::dvec3(0.0, lookHeight, 0.0) - eye;
    const double across = std::sqrt(to.x * to.x + to.z * to.z);
    // pitch down is positive, yaw from +Z towards +X (the engine's frame)
    const double pitch = glm::degrees(std::atan2(-to.y, across));
    // Straight above or below the point there is no heading to derive, so yaw falls back to 0.
    const double yaw = across > 1e-9 ? glm::degrees(std::atan2(to.x, to.z)) : 0.0;
    object().setPosition(eye);
    object().setRotation(rotationFromEuler({pitch, yaw, 0.0}));
}

} // namespace garrison

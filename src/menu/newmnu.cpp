/*
 * Orbits its object around a target: a drag or the scroll wheel moves goal values, and each frame
 * the real pitch, yaw and distance ease toward them. velX and velY are goal angles in degrees, not
 * speeds, and newDistance is the goal distance. start() sets the goals, update() decides whether a
 * drag counts, and lateUpdate() then moves the goals, eases and places the object.
 */
#include "menu/newmnu.h"

#include <algorithm>

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/input/input_codecs.h"

namespace garrison {

// Undoes at most one full turn, then limits: with limits 0 to 80, 370 becomes 10, while 350 is not
// wrapped and gives 80.
float NEWMNU::ClampAngle(float angle, float min, float max) {
    if (angle < -360)
        angle += 360;
    if (angle > 360)
        angle -= 360;
    if (angle < min)
        return min;
    if (angle > max)
        return max;
    return angle;
}

void NEWMNU::start() {
    canOrbit = true;
    velX = -4;
    velY = 18;
    newDistance = distance;
}

void NEWMNU::update() {
    // Orbiting needs exactly one finger, so lateUpdate() can read touch 0.
    orbit = engine().input().touchCount() == 1;
}

void NEWMNU::lateUpdate() {
    Object* centre = target.get();
    if (!centre)
        return;
    Input& input = engine().input();

    if (canOrbit && orbit) {
        const Touch& t = input.touch(0);
        if (t.phase == Touch::Phase::Moved) {
            touch = t;
            velX += t.deltaPosition.x * xSpeed * 0.02f;
            velY -= t.deltaPosition.y * ySpeed * 0.02f;
        }
    }

    // Capping the step at 1 keeps a long frame from overshooting: at 1 the value lands on its
    // goal.
    const float dt = std::clamp(static_cast<float>(engine().time().delta), 0.0f, 1.0f);
    y += (velY - y) * dt;
    x += (velX - x) * dt;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // Limiting the goal too keeps a drag past the limit from piling up, so dragging back responds
    // at once. Yaw has no limit.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);

    // pitch about X first, then yaw about Y, no roll
    const glm::dquat rotation = rotationFromEuler({y, x, 0.0});

    // The limit comes before the wheel step, so the goal may lie beyond it for one frame.
    newDistance = std::clamp(newDistance, distanceMin, distanceMax);
    newDistance -= input.axis("Mouse Scroll Wheel") * zoomMultiplier;
    distance += (newDistance - distance) * dt;

    object().setRotation(rotation);
    object().setPosition(centre->position() +
                         rotation * glm::dvec3(0.0, 0.0, -static_cast<double>(distance)));
}

void NEWMNU::describe(Describer<NEWMNU>& d) {
    d.field("target", &NEWMNU::target)
        .field("zoomMultiplier", &NEWMNU::zoomMultiplier)
        .field("xSpeed", &NEWMNU::xSpeed)
        .field("ySpeed", &NEWMNU::ySpeed)
        .field("yMinLimit", &NEWMNU::yMinLimit)
        .field("yMaxLimit", &NEWMNU::yMaxLimit)
        .field("distanceMin", &NEWMNU::distanceMin)
        .field("distanceMax", &NEWMNU::distanceMax)
        .hidden("newDistance", &NEWMNU::newDistance)
        .hidden("orbit", &NEWMNU::orbit)
        .hidden("touch", &NEWMNU::touch)
        .field("canOrbit", &NEWMNU::canOrbit)
        .field("distance", &NEWMNU::distance)
        .field("x", &NEWMNU::x)
        .field("y", &NEWMNU::y)
        .field("velX", &NEWMNU::velX)
        .field("velY", &NEWMNU::velY);
    d.op("MouseOverRectTransform", &NEWMNU::MouseOverRectTransform)
        .op("SetValues", &NEWMNU::SetValues)
        .op("ClampAngle", &NEWMNU::ClampAngle);
}

} // namespace garrison

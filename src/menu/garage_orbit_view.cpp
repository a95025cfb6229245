/*
 * Keeps its object circling `target` at a set distance, steered by one-finger drags and the scroll
 * wheel. Input moves only the goals `velX`, `velY` and `newDistance`; `lateUpdate` then eases `x`,
 * `y` and `distance` towards them and places the object from the eased values. `update` decides
 * beforehand whether a drag counts.
 */
#include "menu/garage_orbit_view.h"

#include <algorithm>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/input/input_codecs.h"

namespace garrison {

float GarageOrbitView::ClampAngle(float angle, float min, float max) {
    // One turn at most is taken off or added: with limits -20 and 80, 370 becomes 10, but 725
    // becomes 365 and ends at 80.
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

void GarageOrbitView::start() {
    canOrbit = true;
    velX = -4;
    velY = 18;
    // Goal equals current distance, so no zoom starts by itself; `x` and `y` are kept and swing
    // towards the new goals.
    newDistance = distance;
}

void GarageOrbitView::update() {
    orbit = engine().input().touchCount() == 1;
}

void GarageOrbitView::lateUpdate() {
    Object* centre = target.get();
    if (!centre)
        return;
    Input& input = engine().input();

    if (canOrbit && orbit) {
        const Touch& t = input.touch(0);
        if (t.phase == Touch::Phase::Moved) {
            touch = t;
            // `velX` is never wrapped, so yaw eases across full turns without a jump.
            velX += t.deltaPosition.x * xSpeed * 0.02f;
            velY -= t.deltaPosition.y * ySpeed * 0.02f;
        }
    }

    // The share of the gap closed this frame, 2% at 0.02 s; above 1 it would overshoot the goal.
    const float dt = std::clamp(static_cast<float>(engine().time().delta), 0.0f, 1.0f);
    y += (velY - y) * dt;
    x += (velX - x) * dt;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // Without this, a drag past the limit would pile up and have to be undone first.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);

    // pitch about X first, then yaw about Y, no roll
    const glm::dquat rotation = rotationFromEuler({y, x, 0.0});

    // The limit comes before the wheel step, so the goal may lie beyond it for one frame.
    newDistance = std::clamp(newDistance, distanceMin, distanceMax);
    newDistance -= input.axis("Mouse Scroll Wheel") * zoomMultiplier;
    distance += (newDistance - distance) * dt;

    object().setRotation(rotation);
    // Backing off along the turned Z axis keeps the target straight ahead on it.
    object().setPosition(centre->position() +
                         rotation * glm::dvec3(0.0, 0.0, -static_cast<double>(distance)));
}

void GarageOrbitView::describe(Describer<GarageOrbitView>& d) {
    d.field("target", &GarageOrbitView::target)
        .field("zoomMultiplier", &GarageOrbitView::zoomMultiplier)
        .field("xSpeed", &GarageOrbitView::xSpeed)
        .field("ySpeed", &GarageOrbitView::ySpeed)
        .field("yMinLimit", &GarageOrbitView::yMinLimit)
        .field("yMaxLimit", &GarageOrbitView::yMaxLimit)
        .field("distanceMin", &GarageOrbitView::distanceMin)
        .field("distanceMax", &GarageOrbitView::distanceMax)
        .hidden("newDistance", &GarageOrbitView::newDistance)
        .hidden("orbit", &GarageOrbitView::orbit)
        .hidden("touch", &GarageOrbitView::touch)
        .field("canOrbit", &GarageOrbitView::canOrbit)
        .field("distance", &GarageOrbitView::distance)
        .field("x", &GarageOrbitView::x)
        .field("y", &GarageOrbitView::y)
        .field("velX", &GarageOrbitView::velX)
        .field("velY", &GarageOrbitView::velY);
    d.op("MouseOverRectTransform", &GarageOrbitView::MouseOverRectTransform)
        .op("SetValues", &GarageOrbitView::SetValues)
        .op("ClampAngle", &GarageOrbitView::ClampAngle);
}

} // namespace garrison

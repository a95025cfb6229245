#include "menu/garage_orbit_view.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace garrison {

GARRISON_ENUM(Touch::Phase, {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3},
              {"Canceled", 4});

// A touch sample reads and prints as {"phase": "Moved", "position": [x, y], "deltaPosition": [dx,
// dy]}.
template <>
struct Codec<Touch> {
    static constexpr const char* name() { return "a touch"; }
    static void read(Touch& v, const Json& j, const Resolver& r) {
        if (!j.is_object())
            throw ValueError("", "expected a touch record, got " + describeJson(j));
        Touch out;
        for (auto& [key, value] : j.items()) {
            try {
                if (key == "phase")
                    Codec<Touch::Phase>::read(out.phase, value, r);
                else if (key == "position")
                    readVec(out.position, value);
                else if (key == "deltaPosition")
                    readVec(out.deltaPosition, value);
                else
                    throw ValueError("", "unknown field \"" + key + "\"");
            } catch (ValueError& e) {
                throw ValueError("/" + key + e.where, e.what());
            }
        }
        v = out;
    }
    static std::string text(const Touch& v) { return json(v).dump(); }
    static Json json(const Touch& v) {
        return Json{{"phase", Codec<Touch::Phase>::text(v.phase)},
                    {"position", Json::array({v.position.x, v.position.y})},
                    {"deltaPosition", Json::array({v.deltaPosition.x, v.deltaPosition.y})}};
    }
    static void copy(Touch& d, const Touch& s, const Remap&) { d = s; }

private:
    static void readVec(glm::vec2& v, const Json& j) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            throw ValueError("", "expected [x, y], got " + describeJson(j));
        v = {j[0].get<float>(), j[1].get<float>()};
    }
};

float GarageOrbitView::ClampAngle(float angle, float min, float max) {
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
            velX += t.deltaPosition.x * xSpeed * 0.02f;
            velY -= t.deltaPosition.y * ySpeed * 0.02f;
        }
    }

    const float dt = std::clamp(static_cast<float>(engine().time().delta), 0.0f, 1.0f);
    y += (velY - y) * dt;
    x += (velX - x) * dt;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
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

#pragma once
// Scene-file type "NEWMNU".
// The garage viewpoint: moves the object that carries it on a sphere around a target, always
// facing it. A one-finger drag moves the goal angles, the view glides towards them, and the
// scroll wheel moves the goal distance. Angles are in degrees.
#include "platform/core/component.h"
#include "platform/input/input.h"

namespace garrison {

class GarageOrbitView : public Component {
public:
    ObjectRef target;         // the object whose position is orbited
    float zoomMultiplier = 8; // goal-distance change per unit of the scroll wheel
    float xSpeed = 120;       // goal-yaw change per pixel of horizontal drag, times 0.02
    float ySpeed = 120;       // goal-pitch change per pixel of vertical drag, times 0.02
    float yMinLimit = -20;    // lowest pitch
    float yMaxLimit = 80;     // highest pitch
    float distanceMin = 0.5f; // nearest goal distance
    float distanceMax = 15;   // farthest goal distance
    bool canOrbit = false;    // orbiting allowed; true from the first activation
    float distance = 5;       // current distance from the target
    float x = 0;              // current yaw
    float y = 0;              // current pitch
    float velX = 0;           // goal yaw (an angle, not a rate)
    float velY = 0;           // goal pitch

    void MouseOverRectTransform(bool isOver) { canOrbit = isOver; }
    void SetValues(float xVal, float yVal) {
        velX = xVal;
        velY = yVal;
    }
    // Takes off at most one turn, then limits to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void start() override;
    void update() override;
    void lateUpdate() override;
    static void describe(Describer<GarageOrbitView>& d);

private:
    float newDistance = 0; // goal distance
    bool orbit = false;    // exactly one finger on the screen this frame
    Touch touch;           // the touch of the latest orbit step
};

} // namespace garrison

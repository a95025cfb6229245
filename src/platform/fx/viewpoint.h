#pragma once
// A camera that drifts round a place: the backdrop behind a screen (the main menu over the war
// zone). It moves its own object on a circle round its target, `height` above it, and turns it to
// look at a point `lookHeight` above the target. The window looks through it when neither the
// player nor the garage's viewpoint is shown. It drifts in unscaled time, so a menu left with the
// game's clock stopped still moves; its place is a function of `angle` alone.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace garrison {

class Viewpoint : public Component {
public:
    ObjectRef target;           // the place circled; none: the world's origin
    float radius = 30;          // metres from the target, across the ground
    float height = 8;           // metres above the target
    float lookHeight = 1;       // metres above the target that the camera looks at
    float degreesPerSecond = 2; // the drift; negative turns the other way
    float angle = 0;            // degrees round the target, 0 on its -Z side

    // Puts the object where `angle` says, facing the point looked at.
    void place();

    void start() override;
    void update() override;
    static void describe(Describer<Viewpoint>& d);
};

} // namespace garrison

#pragma once
// Scene-file type "Ballons".
// Balloons vanish when they touch the ground (an object tagged "Terrain"); anything else they
// touch leaves them be. Needs a trigger collider on its object.
#include "platform/core/component.h"

namespace garrison {

class Balloons : public Component {
public:
    void onTriggerEnter(Object& other) override;
    static void describe(Describer<Balloons>&) {}
};

} // namespace garrison

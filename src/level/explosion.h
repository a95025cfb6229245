#pragma once
// Scene-file type "expolsion".
// An explosion: the moment it is created it pushes the rigid body on its own object away from
// its own position (force 5000, radius 5) and removes itself half a second later.
#include "platform/core/component.h"

namespace garrison {

class Explosion : public Component {
public:
    void awake() override;
    static void describe(Describer<Explosion>&) {}
};

} // namespace garrison

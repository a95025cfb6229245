#pragma once
// Scene-file type "EXp".
// A short-lived explosion effect: removes its own object 0.7 seconds of game time after it is
// created.
#include "platform/core/component.h"

namespace garrison {

class ExplosionEffect : public Component {
public:
    void awake() override;
    static void describe(Describer<ExplosionEffect>&) {}
};

} // namespace garrison

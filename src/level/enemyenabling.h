#pragma once
// Two one-shot timers counted from its first activation: the particle effects on `part` are
// switched on after 200 seconds, `PlayerBox` is shown after 215.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

class Enemyenabling : public Component {
public:
    ObjectRef PlayerBox;
    ObjectRef part; // carries a ParticleEffects

    void start() override;
    void Openparticle();
    static void describe(Describer<Enemyenabling>& d);

private:
    Routine Enemies();
};

} // namespace garrison

#pragma once
// Scene-file type "Enemyenabling".
// Two one-shot timers counted from its first activation: the particle effects on `part` are
// switched on after 200 seconds, `PlayerBox` is shown after 215.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

class EnemyEnabling : public Component {
public:
    ObjectRef PlayerBox;
    ObjectRef part; // carries a ParticleEffects

    void start() override;
    void Openparticle();
    static void describe(Describer<EnemyEnabling>& d);

private:
    Routine showPlayerBoxLater();
};

} // namespace garrison

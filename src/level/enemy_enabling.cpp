/*
 * Starts two independent timers in start(), one a routine and one a call by name, so an empty
 * reference in one does not hold up the other.
 */
#include "level/enemy_enabling.h"

#include "level/particle_effects.h"
#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void EnemyEnabling::start() {
    startRoutine(showPlayerBoxLater());
    // The string must match the op name in describe().
    invoke("Openparticle", 200.0);
}

Routine EnemyEnabling::showPlayerBoxLater() {
    co_await wait(215.0);
    if (Object* box = PlayerBox.get())
        box->setActive(true);
    else
        logProblem(*this, "PlayerBox is empty; nothing to show");
}

void EnemyEnabling::Openparticle() {
    Object* p = part.get();
    if (!p) {
        logProblem(*this, "part is empty; no particle effects to switch on");
        return;
    }
    auto* effects = p->get<ParticleEffects>();
    if (!effects) {
        logProblem(*this, "part " + p->name() + " carries no ParticleEffects; nothing switched on");
        return;
    }
    // Enables the component alone, which lets its update() begin the cycles; whether the `part`
    // object is active is not changed here.
    effects->setEnabled(true);
}

void EnemyEnabling::describe(Describer<EnemyEnabling>& d) {
    d.field("PlayerBox", &EnemyEnabling::PlayerBox)
        .field("part", &EnemyEnabling::part)
        .op("Openparticle", &EnemyEnabling::Openparticle);
}

} // namespace garrison

#include "level/particle_effects.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"

namespace garrison {

void ParticleEffects::onDisable() {
    // Hiding the object drops a running cycle before it could reopen the gate, which would
    // leave the effects idle for good; the dropped cycle's end is taken here, while it is being
    // dropped, so a gate the scene or the console closes afterwards (or while the object is
    // hidden) stays closed when the object is shown again. Disabling only the component keeps
    // the cycle running, and it reopens the gate itself.
    if (inCycle_ && !object().shown()) {
        inCycle_ = false;
        canFlicker = true;
    }
}

void ParticleEffects::update() {
    startRoutine(Flicker());
}

// Hides one effect and shows the other, then starts the hidden one's system alone and the
// shown one's with the systems it contains.
void ParticleEffects::swap(ObjectRef& hide, ObjectRef& show, const char* hideName,
                           const char* showName) {
    Object* off = hide.get();
    Object* on = show.get();
    if (!off)
        logProblem(*this, std::string(hideName) + " is empty; skipped");
    if (!on)
        logProblem(*this, std::string(showName) + " is empty; skipped");
    if (off)
        off->setActive(false);
    if (on)
        on->setActive(true);
    auto play = [this](Object* o, bool withChildren, const char* name) {
        if (!o)
            return;
        if (auto* ps = o->get<ParticleSystem>())
            ps->play(withChildren);
        else
            logProblem(*this, std::string(name) + " " + o->name() +
                                  " carries no ParticleSystem; not started");
    };
    play(off, false, hideName);
    play(on, true, showName);
}

Routine ParticleEffects::Flicker() {
    if (!canFlicker)
        co_return;
    canFlicker = false;
    inCycle_ = true;
    swap(part1, part2, "part1", "part2");
    co_await wait(100.0);
    engine().log("changeparticle");
    swap(part2, part1, "part2", "part1");
    co_await wait(100.0);
    canFlicker = true;
    inCycle_ = false;
}

void ParticleEffects::describe(Describer<ParticleEffects>& d) {
    d.field("part1", &ParticleEffects::part1)
        .field("part2", &ParticleEffects::part2)
        .field("canflicker", &ParticleEffects::canFlicker);
}

} // namespace garrison

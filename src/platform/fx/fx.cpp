/*
 * Describes lights and runs the play state of particle systems. Nothing is drawn here: a system
 * keeps a playing flag and a clock, which play, stop, the enable steps and the per-frame update
 * change.
 */
#include "platform/fx/fx.h"

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace garrison {

void Light::describe(Describer<Light>& d) {
    d.field("intensity", &Light::intensity).field("range", &Light::range);
}

namespace {
// Visits the object first, then its children depth first.
template <class F>
void forSubtree(Object& o, F&& f) {
    f(o);
    for (Object* c : o.children())
        forSubtree(*c, f);
}
} // namespace

// Playing a system that already runs restarts its clock, so a one-shot gets its full duration
// again.
void ParticleSystem::play(bool withChildren) {
    if (!withChildren) {
        playing_ = true;
        time_ = 0;
        return;
    }
    forSubtree(object(), [](Object& o) {
        for (auto& c : o.components())
            if (auto* p = componentCast<ParticleSystem>(c.get())) {
                p->playing_ = true;
                p->time_ = 0;
            }
    });
}

void ParticleSystem::stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    forSubtree(object(), [](Object& o) {
        for (auto& c : o.components())
            if (auto* p = componentCast<ParticleSystem>(c.get()))
                p->playing_ = false;
    });
}

// Starts this system alone; systems on child objects follow their own playOnStart.
void ParticleSystem::onEnable() {
    if (playOnStart)
        play(false);
}

void ParticleSystem::onDisable() {
    playing_ = false;
}

// The clock moves only for a playing one-shot, in scaled game time: with duration 5 and a time
// scale of 0.5, a run lasts 10 real seconds.
void ParticleSystem::update() {
    if (!playing_ || loop)
        return;
    time_ += world().time().delta;
    if (time_ >= duration)
        playing_ = false;
}

void ParticleSystem::playAll_() {
    play(true);
}
void ParticleSystem::stopAll_() {
    stop(true);
}

void ParticleSystem::describe(Describer<ParticleSystem>& d) {
    d.field("look", &ParticleSystem::look)
        .field("radius", &ParticleSystem::radius)
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnStart", &ParticleSystem::playOnStart)
        .hidden("playing", &ParticleSystem::playing_)
        .op("Play", &ParticleSystem::playAll_)
        .op("Stop", &ParticleSystem::stopAll_);
}

} // namespace garrison

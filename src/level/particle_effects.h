#pragma once
// Two particle effects taking turns: `part2` shows for the first 100 seconds of every cycle and
// `part1` for the next 100, while the component is enabled. The routine is started every frame;
// the gate lets only one cycle run at a time, and a scene that closes the gate keeps it idle.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

class ParticleEffects : public Component {
public:
    ObjectRef part1;
    ObjectRef part2;
    bool canFlicker = true; // no cycle running

    void onDisable() override;
    void update() override;
    static void describe(Describer<ParticleEffects>& d);

private:
    bool inCycle_ = false; // a cycle of ours closed the gate
    Routine Flicker();
    void swap(ObjectRef& hide, ObjectRef& show, const char* hideName, const char* showName);
};

} // namespace garrison

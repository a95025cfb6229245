#pragma once
// Scene-file type "thunderscript".
// Lightning: the light on its own object flashes for 0.1 to 0.4 seconds, then stays dark for
// 0.1 to 5 seconds, over and over while the component is enabled. The routine is started every
// frame; the gate lets only one cycle run at a time.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

class Lightning : public Component {
public:
    void onDisable() override;
    void update() override;
    static void describe(Describer<Lightning>& d);

private:
    bool canFlicker = true; // no cycle running
    bool inCycle_ = false;  // a cycle of ours closed the gate
    bool toldNoLight_ = false;
    Routine Flicker();
};

} // namespace garrison

#pragma once
// The level countdown: whole seconds on a label, one a second of game time, on below zero for
// as long as the component lives; `Timer` is switched off on every frame at 0 or less.
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

namespace garrison {

class CountDown : public Component {
public:
    int timeLeft = 60; // seconds
    Ref<Text> countdown;
    ObjectRef Timer;

    void start() override;
    void update() override;
    static void describe(Describer<CountDown>& d);

private:
    Routine LoseTime();
    bool toldNoLabel_ = false;
    bool toldNoTimer_ = false;
};

} // namespace garrison

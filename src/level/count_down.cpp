/*
 * Two halves share `timeLeft`: the LoseTime() routine lowers it, and update() shows it and acts on
 * it each frame.
 */
#include "level/count_down.h"

#include <charconv>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

void CountDown::start() {
    startRoutine(LoseTime());
    // The wait in LoseTime() runs on game time, so a time scale left at 0 would hold the countdown
    // still.
    engine().setTimeScale(1);
}

void CountDown::update() {
    if (Text* label = countdown.get()) {
        // written in place: a short number fits the label's own buffer, so no allocation
        char buf[16];
        // A 32-bit int needs at most 11 characters with its sign. to_chars writes no terminator,
        // hence the assignment by end pointer.
        auto r = std::to_chars(buf, buf + sizeof buf, timeLeft);
        label->text.assign(buf, r.ptr);
    } else if (!toldNoLabel_) {
        toldNoLabel_ = true;
        logProblem(*this, "countdown has no label; the seconds are not shown");
    }
    // Tested every frame, so a `Timer` switched on again after zero is hidden again.
    if (timeLeft <= 0) {
        if (Object* t = Timer.get())
            t->setActive(false);
        else if (!toldNoTimer_) {
            toldNoTimer_ = true;
            logProblem(*this, "Timer is empty; nothing to switch off");
        }
    }
}

Routine CountDown::LoseTime() {
    for (;;) {
        co_await wait(1.0);
        --timeLeft;
    }
}

void CountDown::describe(Describer<CountDown>& d) {
    d.field("timeLeft", &CountDown::timeLeft)
        .field("countdown", &CountDown::countdown)
        .field("Timer", &CountDown::Timer);
}

} // namespace garrison

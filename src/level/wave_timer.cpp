#include "level/wave_timer.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"

namespace garrison {

template <int Stage>
void WaveStageTimer<Stage>::start() {
    abAds = 1;
    remaining_ = targetTime;
    mirrored_ = targetTime;
    // A list too short for this timer is a scene mistake worth one clear line up front; the
    // entries it lacks are skipped when the timer gets to them.
    auto check = [this](const std::vector<ObjectRef>& list, size_t needed, const char* name) {
        if (list.size() < needed)
            logProblem(*this, std::string(name) + " holds " + std::to_string(list.size()) +
                                  " entries but needs " + std::to_string(needed) +
                                  "; the missing ones are skipped");
    };
    check(WaveTimer, row.stageEntries, "WaveTimer");
    check(WaveNumber, row.stageEntries, "WaveNumber");
    check(WaveEnemy, row.enemyEntries, "WaveEnemy");
    check(EnemyScrpt, row.stageEntries, "EnemyScrpt");
    if (!Staringtext)
        logProblem(*this, "Staringtext is empty; the announcement shows nothing");
}

template <int Stage>
void WaveStageTimer<Stage>::update() {
    // Counts on below zero after the announcement; only the latch keeps it from firing again.
    if (targetTime != mirrored_)
        remaining_ = targetTime;
    remaining_ -= engine().time().delta;
    targetTime = mirrored_ = static_cast<float>(remaining_);
    // frame times such as 1/60 do not sum exactly in binary: a sum within a nanosecond of the
    // mark has reached it
    if (remaining_ <= 1.0 + 1e-9 && abAds == 1) {
        startRoutine(openStage());
        abAds = 2;
    }
}

template <int Stage>
void WaveStageTimer<Stage>::show(const std::vector<ObjectRef>& list, int i, bool on,
                                 const char* name) {
    if (Object* o = listEntry(*this, list, static_cast<size_t>(i), name))
        o->setActive(on);
}

template <int Stage>
Routine WaveStageTimer<Stage>::openStage() {
    constexpr int k = Stage;
    if (Object* s = Staringtext.get())
        s->setActive(true);
    // the earlier stages' groups are out of play while the wave is announced
    for (int i = 0; i < k; ++i)
        show(WaveEnemy, i, false, "WaveEnemy");
    co_await wait(15.0);

    if (Object* s = Staringtext.get())
        s->setActive(false);
    for (int i = 0; i <= k; ++i)
        show(WaveEnemy, i, true, "WaveEnemy");
    for (int i = row.clearFirst; i <= row.clearLast; ++i)
        show(WaveEnemy, i, false, "WaveEnemy");
    show(WaveTimer, k, true, "WaveTimer");
    show(EnemyScrpt, k, true, "EnemyScrpt");
    show(WaveNumber, k, true, "WaveNumber");
    // Destroys land at the end of the frame, after this routine has finished, so the list may
    // name this timer's own object.
    if (Object* o = listEntry(*this, WaveTimer, k - 1, "WaveTimer"))
        engine().destroy(*o);
    if (Object* o = listEntry(*this, EnemyScrpt, k - 1, "EnemyScrpt"))
        engine().destroy(*o);
    if (Object* o = listEntry(*this, WaveNumber, k - 1, "WaveNumber"))
        engine().destroy(*o);
}

template <int Stage>
void WaveStageTimer<Stage>::TimerEnded() {
    startRoutine(openStage());
}

template <int Stage>
void WaveStageTimer<Stage>::describe(Describer<garrison::WaveStageTimer<Stage>>& d) {
    using T = garrison::WaveStageTimer<Stage>;
    d.hidden("abAds", &T::abAds)
        .field("Staringtext", &T::Staringtext)
        .field("targetTime", &T::targetTime)
        .field("WaveTimer", &T::WaveTimer)
        .field("WaveNumber", &T::WaveNumber)
        .field("WaveEnemy", &T::WaveEnemy)
        .field("EnemyScrpt", &T::EnemyScrpt)
        .op("TimerEnded", &T::TimerEnded);
}

template class WaveStageTimer<1>;
template class WaveStageTimer<2>;
template class WaveStageTimer<3>;
template class WaveStageTimer<4>;

} // namespace garrison

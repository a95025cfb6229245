#include "level/wave_timer.h"

#include <string>

#include "level/prop_diagnostics.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

template <int Stage>
void WaveStageTimer<Stage>::start() {
    announcement_ = 1;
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
    check(waveTimers, row.stageEntries, "WaveTimer");
    check(waveNumbers, row.stageEntries, "WaveNumber");
    check(waveEnemies, row.enemyEntries, "WaveEnemy");
    check(enemyScripts, row.stageEntries, "EnemyScrpt");
    if (!startingText)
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
    if (remaining_ <= 1.0 + 1e-9 && announcement_ == 1) {
        startRoutine(openStage());
        announcement_ = 2;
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
    if (Object* s = startingText.get())
        s->setActive(true);
    // the earlier stages' groups are out of play while the wave is announced
    for (int i = 0; i < k; ++i)
        show(waveEnemies, i, false, "WaveEnemy");
    co_await wait(15.0);

    if (Object* s = startingText.get())
        s->setActive(false);
    for (int i = 0; i <= k; ++i)
        show(waveEnemies, i, true, "WaveEnemy");
    for (int i = row.clearFirst; i <= row.clearLast; ++i)
        show(waveEnemies, i, false, "WaveEnemy");
    show(waveTimers, k, true, "WaveTimer");
    show(enemyScripts, k, true, "EnemyScrpt");
    show(waveNumbers, k, true, "WaveNumber");
    // Destroys land at the end of the frame, after this routine has finished, so the list may
    // name this timer's own object.
    if (Object* o = listEntry(*this, waveTimers, k - 1, "WaveTimer"))
        engine().destroy(*o);
    if (Object* o = listEntry(*this, enemyScripts, k - 1, "EnemyScrpt"))
        engine().destroy(*o);
    if (Object* o = listEntry(*this, waveNumbers, k - 1, "WaveNumber"))
        engine().destroy(*o);
}

template <int Stage>
void WaveStageTimer<Stage>::TimerEnded() {
    startRoutine(openStage());
}

template <int Stage>
void WaveStageTimer<Stage>::describe(Describer<garrison::WaveStageTimer<Stage>>& d) {
    using T = garrison::WaveStageTimer<Stage>;
    d.hidden("abAds", &T::announcement_)
        .field("Staringtext", &T::startingText)
        .field("targetTime", &T::targetTime)
        .field("WaveTimer", &T::waveTimers)
        .field("WaveNumber", &T::waveNumbers)
        .field("WaveEnemy", &T::waveEnemies)
        .field("EnemyScrpt", &T::enemyScripts)
        .op("TimerEnded", &T::TimerEnded);
}

template class WaveStageTimer<1>;
template class WaveStageTimer<2>;
template class WaveStageTimer<3>;
template class WaveStageTimer<4>;

} // namespace garrison

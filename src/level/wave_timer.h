#pragma once
// The four wave timers, Timer_W1, Timer_w2, Timer_W3 and Timer_W4: one implementation, one row
// of constants each. A timer counts its targetTime down in game time from the moment it is
// armed (its first active frame); when one second is left it announces the coming wave for 15
// seconds, then opens its stage: it brings back the enemy groups up to its own, switches on its
// stage's timer, enemy-script and wave-number objects and destroys those of the stage before.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace garrison {

struct WaveStage {
    int stage;           // the stage this timer opens (k)
    float targetTime;    // construction default, seconds of game time
    int clearFirst;      // enemy groups taken out of play again when the stage opens:
    int clearLast;       // waveEnemies[clearFirst..clearLast], none when clearFirst > clearLast
    size_t enemyEntries; // entries read from waveEnemies
    size_t stageEntries; // entries read from waveTimers, waveNumbers and enemyScripts
};

inline constexpr WaveStage kWaveStages[] = {
    {1, 70.0f, 2, 3, 4, 2},
    {2, 160.0f, 3, 3, 4, 3},
    {3, 200.0f, 1, 0, 4, 4},
    {4, 300.0f, 1, 0, 5, 5},
};

template <int Stage>
class WaveStageTimer : public Component {
    static constexpr const WaveStage& row = kWaveStages[Stage - 1];
    int announcement_ = 0; // 0 idle, 1 armed, 2 announced: a timer announces once

public:
    ObjectRef startingText;
    float targetTime = row.targetTime;
    std::vector<ObjectRef> waveTimers;
    std::vector<ObjectRef> waveNumbers;
    std::vector<ObjectRef> waveEnemies;
    std::vector<ObjectRef> enemyScripts;

    void start() override;
    void update() override;
    static void describe(Describer<garrison::WaveStageTimer<Stage>>& d);

private:
    Routine openStage();
    void TimerEnded();
    void show(const std::vector<ObjectRef>& list, int i, bool on, const char* name);

    // The time left, summed in double precision: a float field rounded on every frame would
    // drift by a frame over a long countdown. targetTime mirrors it; a value set from outside
    // (the console) is taken up on the next frame.
    double remaining_ = 0;
    float mirrored_ = 0;
};

using Timer_W1 = WaveStageTimer<1>;
using Timer_w2 = WaveStageTimer<2>;
using Timer_W3 = WaveStageTimer<3>;
using Timer_W4 = WaveStageTimer<4>;

extern template class WaveStageTimer<1>;
extern template class WaveStageTimer<2>;
extern template class WaveStageTimer<3>;
extern template class WaveStageTimer<4>;

} // namespace garrison

// One frame of the war-zone level in its last stage (every enemy group in play) with N spawned
// kit enemies, half of them walking in from far away and half at the player attacking.
// Goals: N = 1,000 within 0.5 ms of CPU a frame; the cost per enemy at 10,000 within 1.5 times
// the cost at 100 (nothing in a frame grows faster than the number of enemies).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/register_game.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"

namespace {

using namespace garrison;

struct LevelFrame {
    explicit LevelFrame(int enemies) {
        registerGame(Registry::global());
        EngineConfig c;
        c.contentDir = GARRISON_SOURCE_DIR "/content";
        c.seed = 1;
        c.logSink = [](std::string_view) {};
        engine = std::make_unique<Engine>(std::move(c));
        Engine& e = *engine;
        e.openScene(e.buildIndexOf("VovOvo"));
        // the state once the last wave timer has fired: every group in play, stage 4's objects on,
        // the earlier stages' timer, script and number objects gone
        for (int k = 0; k < 5; ++k)
            e.find("WaveEnemy" + std::to_string(k))->setActive(true);
        for (int k = 0; k < 4; ++k)
            for (const char* o : {"WaveTimer", "EnemyScrpt", "WaveNumber"})
                if (Object* x = e.find(o + std::to_string(k)))
                    e.destroy(*x);
        for (const char* o : {"WaveTimer4", "EnemyScrpt4", "WaveNumber4"})
            if (Object* x = e.find(o))
                x->setActive(true);
        e.runFrame(1.0 / 60);
        static_cast<PlayerVitals*>(e.findOne(*typeInfoOf<PlayerVitals>(), false))->setGodMode(true);

        Object* soldier = e.find("Soldier00");
        for (int i = 0; i < enemies; ++i) {
            double a = i * 2.399963; // golden angle: an even ring without clumps
            double r = i % 2 ? 1.5 : 400.0 + (i % 97);
            Object* copy =
                e.instantiate(*soldier, {r * std::sin(a), 0, r * std::cos(a)}, soldier->rotation());
            copy->get<KitEnemy>()->attackInterval = 0.5f;
        }
        e.runFrame(1.0 / 60); // their first activations
    }
    std::unique_ptr<Engine> engine;
};

void BM_LevelFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LevelFrame level(n);
    for (auto _ : state)
        level.engine->runFrame(1.0 / 60);
    state.counters["enemies"] = n;
    // CPU time per enemy, so the growth from 100 to 10,000 reads at a glance
    state.counters["per_enemy"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// The screens drawn into the painter, as the window does each frame, with no GL: the main menu
// and the war zone's heads-up display. The goal is that a frame after the first few allocates
// nothing (allocs_per_frame 0); the vertex and triangle counts show what the one draw call of
// the screens carries.
#ifdef GARRISON_DESKTOP
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocations.h"
#include "app/screens/font_atlas.h"
#include "app/screens/interface.h"
#include "app/screens/painter.h"
#include "game/register_game.h"
#include "platform/engine/engine.h"

namespace {

using namespace garrison;

std::unique_ptr<Engine> makeEngine() {
    registerGame(Registry::global());
    EngineConfig c;
    c.contentDir = GARRISON_SOURCE_DIR "/content";
    c.seed = 1;
    c.logSink = [](std::string_view) {};
    return std::make_unique<Engine>(std::move(c));
}

void drawScreens(benchmark::State& state, Engine& engine) {
    FontAtlas fonts;
    if (!fonts.prepare(1.0f)) {
        state.SkipWithError(fonts.notice().c_str());
        return;
    }
    Painter painter;
    Interface interface;
    ScreenPointer pointer;
    pointer.at = {640, 360};
    auto frame = [&] {
        painter.begin(1280, 720, 1.0f, &fonts);
        interface.draw(engine, painter, pointer);
    };
    for (int i = 0; i < 3; ++i) // the lists grow to the screen's size
        frame();
    long before = allocationsSoFar();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(painter.vertices().data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsSoFar() - before) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(painter.vertices().size());
    state.counters["triangles"] = static_cast<double>(painter.indices().size()) / 3;
}

void BM_ScreensMainMenu(benchmark::State& state) {
    auto engine = makeEngine();
    engine->openScene(engine->buildIndexOf("MainMenu"));
    for (int i = 0; i < 150; ++i) // past the splash
        engine->runFrame(1.0 / 60);
    drawScreens(state, *engine);
}
BENCHMARK(BM_ScreensMainMenu)->Unit(benchmark::kMicrosecond);

void BM_ScreensLevel(benchmark::State& state) {
    auto engine = makeEngine();
    engine->openScene(engine->buildIndexOf("VovOvo"));
    for (int i = 0; i < 120; ++i)
        engine->runFrame(1.0 / 60);
    drawScreens(state, *engine);
}
BENCHMARK(BM_ScreensLevel)->Unit(benchmark::kMicrosecond);

} // namespace

#endif // GARRISON_DESKTOP

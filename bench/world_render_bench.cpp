// Frames of the window's world, rendered offscreen at 1280x720 through whatever OpenGL the
// machine offers without a display (Mesa's software rasteriser, llvmpipe, on the build machines):
// the garage, and the war zone with every stage open and 0, 100 or 1,000 extra enemies.
// Each iteration is one whole frame: the game's step, collecting the world, drawing it and
// waiting for the GPU (glFinish). Software rendering is too machine-bound for absolute goals, so
// the goals are ratios within one run: 1,000 enemies at most 1.5 times the frame with none,
// and no more draw calls at 1,000 enemies than at 100.
#ifdef GARRISON_DESKTOP
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/world/world_view.h"
#include "game/register_game.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "tests/support/offscreen_gl.h"

namespace {

using namespace garrison;

constexpr int kWidth = 1280, kHeight = 720;

// The hidden window's OpenGL context for the whole run (no display needed) and a framebuffer of
// the picture's size to draw into.
struct Offscreen {
    GLuint fbo = 0, colour = 0;
    std::string failure;
    Offscreen() {
        const testing::OffscreenGl& gl = testing::OffscreenGl::get(kWidth, kHeight);
        if (!gl.context) {
            failure = gl.failure;
            return;
        }
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    static Offscreen& get() {
        static Offscreen o;
        return o;
    }
};

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

std::unique_ptr<Engine> makeEngine() {
    registerGame(Registry::global());
    EngineConfig c;
    c.contentDir = GARRISON_SOURCE_DIR "/content";
    c.seed = 1;
    c.headless = false;
    c.logSink = [](std::string_view) {};
    return std::make_unique<Engine>(std::move(c));
}

// The level with every enemy group in play and `extra` more soldiers round the player, from 6
// to 60 m away in every direction (about a third of them in view), the player in god mode.
void openLevel(Engine& e, int extra) {
    e.openScene(e.buildIndexOf("VovOvo"));
    for (int k = 0; k < 5; ++k)
        e.find("WaveEnemy" + std::to_string(k))->setActive(true);
    e.runFrame(1.0 / 60);
    static_cast<PlayerVitals*>(e.findOne(*typeInfoOf<PlayerVitals>(), false))->setGodMode(true);
    Object* soldier = e.find("Soldier00");
    for (int i = 0; i < extra; ++i) {
        double a = i * 2.399963; // golden angle: an even spread without clumps
        double r = 6.0 + 54.0 * std::sqrt((i + 0.5) / std::max(extra, 1));
        e.instantiate(*soldier, {r * std::sin(a), 0, r * std::cos(a)}, soldier->rotation());
    }
    e.runFrame(1.0 / 60);
}

struct Figures {
    double median = 0, p99 = 0;
    int drawCalls = 0;
};
std::map<std::string, Figures>& results() {
    static std::map<std::string, Figures> r;
    return r;
}

void measure(benchmark::State& state, Engine& engine, const std::string& key) {
    Offscreen& o = Offscreen::get();
    WorldView view(GARRISON_SOURCE_DIR "/content");
    engine.onDraw = [&] { view.draw(engine, kWidth, kHeight, o.fbo); };
    for (int i = 0; i < 10; ++i) // models loaded, buffers grown, animations under way
        engine.runFrame(1.0 / 60);
    glFinish();
    std::vector<double> times;
    times.reserve(1024);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.runFrame(1.0 / 60);
        glFinish();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        times.push_back(s);
    }
    std::sort(times.begin(), times.end());
    Figures f;
    f.median = times[times.size() / 2] * 1000.0;
    f.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1000.0;
    f.drawCalls = view.stats().drawCalls;
    results()[key] = f;
    state.counters["median_ms"] = f.median;
    state.counters["p99_ms"] = f.p99;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["triangles"] = static_cast<double>(view.stats().triangles);
    state.counters["drawn"] = view.stats().drawn;
    state.counters["culled"] = view.stats().culled;
    state.counters["rss_MB"] = residentMegabytes();
    engine.onDraw = nullptr;
}

// The main menu as it opens: its panel over the war zone's scenery, the backdrop's camera
// drifting round it.
void BM_RenderMainMenu(benchmark::State& state) {
    if (!Offscreen::get().failure.empty()) {
        state.SkipWithError(("no offscreen OpenGL: " + Offscreen::get().failure).c_str());
        return;
    }
    auto engine = makeEngine();
    engine->openScene(engine->buildIndexOf("MainMenu"));
    engine->runFrame(1.0 / 60);
    measure(state, *engine, "menu");
}
BENCHMARK(BM_RenderMainMenu)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_RenderGarage(benchmark::State& state) {
    if (!Offscreen::get().failure.empty()) {
        state.SkipWithError(("no offscreen OpenGL: " + Offscreen::get().failure).c_str());
        return;
    }
    auto engine = makeEngine();
    engine->openScene(engine->buildIndexOf("MainMenu"));
    engine->runFrame(1.0 / 60); // the menu's first activation hides the garage
    // into the garage as its button does: the menu shows its panel and the showroom
    struct NoObjects : Resolver {
        Object* resolve(std::string_view) const override { return nullptr; }
    } none;
    const TypeInfo* menu = engine->registry().find("MainMenu");
    Component* c = menu ? engine->findOne(*menu, false) : nullptr;
    if (!c || !menu->op("Garage")) {
        state.SkipWithError("the main menu has no Garage operation");
        return;
    }
    menu->op("Garage")->call(c, {}, none);
    for (int i = 0; i < 120; ++i) // the view glides to its place
        engine->runFrame(1.0 / 60);
    measure(state, *engine, "garage");
}
BENCHMARK(BM_RenderGarage)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_RenderLevel(benchmark::State& state) {
    if (!Offscreen::get().failure.empty()) {
        state.SkipWithError(("no offscreen OpenGL: " + Offscreen::get().failure).c_str());
        return;
    }
    const int extra = static_cast<int>(state.range(0));
    auto engine = makeEngine();
    openLevel(*engine, extra);
    measure(state, *engine, "level/" + std::to_string(extra));
    state.counters["enemies"] = extra;
    auto& r = results();
    if (extra == 1000 && r.count("level/0") && r.count("level/100")) {
        // the goals, read off in the same run
        state.counters["x_vs_none"] = r["level/1000"].median / r["level/0"].median;
        state.counters["calls_vs_100"] =
            static_cast<double>(r["level/1000"].drawCalls) / r["level/100"].drawCalls;
    }
}
BENCHMARK(BM_RenderLevel)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

} // namespace
#endif

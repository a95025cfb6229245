// The runtime's hot paths: an idle frame, scheduled calls, timed routines, destroying objects,
// and loading the main-menu scene. `make bench` runs them on the release build; docs/performance.md
// keeps the figures. Each benchmark also counts heap allocations inside its timed loop.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "allocations.h"
#include "game/register_game.h"
#include "platform/core/codecs.h"
#include "platform/core/routine.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

// --- allocation counting ------------------------------------------------------------------------
namespace {
std::atomic<long> gAllocations{0};
// out of line, so the compiler does not pair a malloc it cannot see with this free
[[gnu::noinline]] void* take(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void give(void* p) noexcept {
    std::free(p);
}
} // namespace
void* operator new(std::size_t n) {
    return take(n);
}
void* operator new[](std::size_t n) {
    return take(n);
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    give(p);
}

long garrison::allocationsSoFar() {
    return gAllocations.load();
}

namespace garrison {
namespace {

// A component with a per-frame step that does a little work.
class Ticker : public Component {
public:
    int frames = 0;
    void update() override { ++frames; }
    static void describe(Describer<Ticker>&) {}
};

// A component without a per-frame step, so that frames cost next to nothing and the scheduling
// benchmarks measure the schedule.
class Sleeper : public Component {
public:
    int calls = 0;
    int wakes = 0;
    void Tick() { ++calls; }
    Routine Sleep(double seconds) {
        co_await wait(seconds);
        ++wakes;
    }
    static void describe(Describer<Sleeper>& d) { d.op("Tick", &Sleeper::Tick); }
};

std::unique_ptr<Engine> makeEngine() {
    static bool registered = [] {
        registerGame(Registry::global());
        Registry::global().add<Ticker>("BenchTicker");
        Registry::global().add<Sleeper>("BenchSleeper");
        return true;
    }();
    (void)registered;
    EngineConfig c;
    c.contentDir = "/nonexistent";
    c.seed = 1;
    c.logSink = [](std::string_view) {};
    return std::make_unique<Engine>(std::move(c));
}

// A scene file's text, opened in `e` from a file that is gone again afterwards.
void openText(Engine& e, const std::string& text) {
    std::string file = "/tmp/garrison-bench-" + std::to_string(::getpid()) + ".json";
    std::ofstream(file) << text;
    e.openSceneFile(file);
    std::remove(file.c_str());
}

// `objects` objects with `perObject` components of `type` each, opened in `e`.
void openMany(Engine& e, int objects, int perObject, const std::string& type) {
    std::string text = R"({"name":"Bench","objects":[)";
    for (int i = 0; i < objects; ++i) {
        text +=
            std::string(i ? "," : "") + R"({"name":"T)" + std::to_string(i) + R"(","components":[)";
        for (int k = 0; k < perObject; ++k)
            text += std::string(k ? "," : "") + R"({"type":")" + type + "\"}";
        text += "]}";
    }
    text += "]}";
    openText(e, text);
}

std::vector<Sleeper*> sleepers(Engine& e) {
    std::vector<Sleeper*> out;
    for (Component* c : e.all(*typeInfoOf<Sleeper>()))
        out.push_back(static_cast<Sleeper*>(c));
    return out;
}

constexpr double kDt = 1.0 / 60.0;

void idleFrame(benchmark::State& state) {
    auto e = makeEngine();
    const int components = static_cast<int>(state.range(0));
    openMany(*e, components / 10, 10, "BenchTicker");
    e->runFrame(kDt); // first activations
    e->runFrame(kDt);
    long before = gAllocations.load();
    for (auto _ : state)
        e->runFrame(kDt);
    long allocs = gAllocations.load() - before;
    state.counters["s_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * components,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(idleFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Schedule `n` calls spread over one second of game time, then run the frames that fire them.
void scheduledCalls(benchmark::State& state) {
    auto e = makeEngine();
    openMany(*e, 100, 10, "BenchSleeper");
    e->runFrame(kDt);
    auto all = sleepers(*e);
    const int n = static_cast<int>(state.range(0));
    long allocs = 0;
    for (auto _ : state) {
        long before = gAllocations.load();
        for (int i = 0; i < n; ++i)
            all[static_cast<size_t>(i) % all.size()]->invoke("Tick", (i % 60) * kDt);
        for (int f = 0; f < 61; ++f)
            e->runFrame(kDt);
        allocs += gAllocations.load() - before;
    }
    if (e->scheduler().pending() != 0)
        state.SkipWithError("calls left unfired");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["s_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] =
        static_cast<double>(allocs) / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(scheduledCalls)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Start `n` routines that each wait once (spread over one second), then run the frames that
// resume and finish them.
void timedRoutines(benchmark::State& state) {
    auto e = makeEngine();
    openMany(*e, 100, 10, "BenchSleeper");
    e->runFrame(kDt);
    auto all = sleepers(*e);
    const int n = static_cast<int>(state.range(0));
    long allocs = 0;
    for (auto _ : state) {
        long before = gAllocations.load();
        for (int i = 0; i < n; ++i) {
            Sleeper* t = all[static_cast<size_t>(i) % all.size()];
            t->startRoutine(t->Sleep((i % 60) * kDt));
        }
        for (int f = 0; f < 61; ++f)
            e->runFrame(kDt);
        allocs += gAllocations.load() - before;
    }
    if (e->scheduler().liveRoutines() != 0)
        state.SkipWithError("routines left running");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["s_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_routine"] =
        static_cast<double>(allocs) / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(timedRoutines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Destroying a copy of a two-object template (a root with a child, a per-frame component on
// each) and the end of frame that frees it. Making the copy and its first frame are outside the
// count: the figures are the destroy call's own and the freeing frame's.
void destroyObjects(benchmark::State& state) {
    auto e = makeEngine();
    openText(*e, R"({"name":"Bench","objects":[{"name":"Soldier","active":false,
        "components":[{"type":"BenchTicker"}],
        "children":[{"name":"Gun","components":[{"type":"BenchTicker"}]}]}]})");
    Object* soldier = e->find("Soldier");
    auto cycle = [&](long* atDestroy, long* atFrame) {
        Object* copy = e->instantiate(*soldier);
        copy->setActive(true);
        e->runFrame(kDt); // first activations
        long before = gAllocations.load();
        e->destroy(*copy);
        long between = gAllocations.load();
        e->runFrame(kDt);
        long after = gAllocations.load();
        if (atDestroy)
            *atDestroy += between - before;
        if (atFrame)
            *atFrame += after - between;
    };
    for (int i = 0; i < 8; ++i)
        cycle(nullptr, nullptr); // warm: the engine's lists reach their size
    long atDestroy = 0, atFrame = 0;
    for (auto _ : state)
        cycle(&atDestroy, &atFrame);
    double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_destroy"] = static_cast<double>(atDestroy) / n;
    state.counters["allocs_per_freeing_frame"] = static_cast<double>(atFrame) / n;
}
BENCHMARK(destroyObjects)->Unit(benchmark::kMicrosecond);

std::string mainMenuPath() {
    return std::string(GARRISON_SOURCE_DIR) + "/content/scenes/MainMenu.json";
}

// Reading, checking and building the main menu aside (what an asynchronous load does).
void stageMainMenu(benchmark::State& state) {
    auto e = makeEngine();
    std::ifstream in(mainMenuPath());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t objects = 0;
    for (auto _ : state) {
        auto loader = SceneLoader::fromText(text, "MainMenu.json");
        loader->finish();
        auto scene = loader->take();
        objects = scene->objectCount();
        benchmark::DoNotOptimize(scene.get());
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(stageMainMenu)->Unit(benchmark::kMillisecond);

// The whole switch: read the file, build it, tear down the previous copy, run its creation and
// enable steps.
void openMainMenu(benchmark::State& state) {
    auto e = makeEngine();
    const std::string file = mainMenuPath();
    for (auto _ : state)
        e->openSceneFile(file);
}
BENCHMARK(openMainMenu)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace garrison

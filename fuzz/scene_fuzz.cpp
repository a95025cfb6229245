// Scene files from anywhere: every input ends in a scene or a SceneError, without a crash, a
// leak or a hang. `make fuzz` runs this for a bounded time, seeded with content/scenes/.
// Inputs that ever found a fault are kept as cases in tests/runtime/loader_test.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/register_game.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

namespace {

garrison::Engine& fuzzEngine() {
    // one engine for the run: components may reach it while their staged scene is freed
    static std::unique_ptr<garrison::Engine> engine = [] {
        garrison::registerGame(garrison::Registry::global());
        garrison::EngineConfig c;
        c.contentDir = "/nonexistent";
        c.seed = 1;
        c.logSink = [](std::string_view) {};
        return std::make_unique<garrison::Engine>(std::move(c));
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzEngine();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto loader = garrison::SceneLoader::fromText(std::move(text), "fuzz.json");
    try {
        loader->finish();
        std::unique_ptr<garrison::Scene> scene = loader->take();
        if (!scene)
            __builtin_trap(); // a finished load always hands over a scene
    } catch (const garrison::SceneError&) {
        // the one way a bad file may end; anything else escapes and is reported as a crash
    }
    return 0;
}

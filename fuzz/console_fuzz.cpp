// Feeds arbitrary bytes to the headless console as script lines over a tiny scene. Every line
// must end in its answers or a ConsoleError: no crash, no sanitizer report, no hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/console.h"
#include "game/register_game.h"
#include "platform/engine/engine.h"

using namespace garrison;

namespace {

const char* kScene = R"({ "name": "Fuzz", "objects": [
  { "name": "Canvas", "children": [
      { "name": "Panel", "active": false, "children": [
          { "name": "Hidden", "components": [ { "type": "Text", "text": "hidden" } ] } ] },
      { "name": "PlayButton", "components": [ { "type": "Button", "onClick": "Splash.PlayScene" } ] },
      { "name": "Label", "components": [ { "type": "Text", "text": "0" } ] },
      { "name": "Bar", "components": [ { "type": "Slider" }, { "type": "Rect" } ] } ] },
  { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 2 } } ] },
  { "name": "Smoke", "components": [ { "type": "ParticleSystem" } ] },
  { "name": "Launch", "components": [ { "type": "Splash" } ] } ] })";

// Opens the scene from a file of its own that is gone again before the input runs, so a fuzzing
// run (stopped by a time limit, a signal or a crash) leaves nothing in the temporary folder.
void openScene(Engine& engine) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/garrison-console-fuzz-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0)
        return;
    FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        ::unlink(path.c_str());
        return;
    }
    std::fputs(kScene, f);
    std::fclose(f);
    try {
        engine.openSceneFile(path);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    ::unlink(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerGame(Registry::global());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngineConfig config;
    config.contentDir = GARRISON_SOURCE_DIR "/content";
    config.profilePath = ":memory:";
    config.seed = 1;
    config.logSink = [](std::string_view) {};
    Engine engine(std::move(config));
    openScene(engine);

    ConsoleOptions options;
    // a few seconds of frames a command keeps each input quick while still crossing scene loads
    options.maxFramesPerCommand = 200;
    size_t answered = 0;
    Console console(
        engine, [&](const std::string& line) { answered += line.size(); }, options);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    int lineNo = 0;
    while (!input.empty() && lineNo < 64) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        ++lineNo;
        try {
            if (!console.runLine(line, lineNo))
                break;
        } catch (const ConsoleError&) {
            // a session would stop here; going on checks that an error leaves the console sound
        }
    }
    return 0;
}

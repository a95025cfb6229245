#include "app/session.h"

#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/build_info.h"
#include "app/console.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_loader.h"

namespace garrison {

namespace fs = std::filesystem;

namespace {

#if defined(__EMSCRIPTEN__)
// Under Node the "executable" is the module's .js file (/proc/self/exe would be node itself).
EM_JS(char*, modulePath, (), { return allocateUTF8(__filename); });

fs::path executablePath(std::error_code& ec) {
    ec.clear();
    char* path = modulePath();
    fs::path p(path);
    std::free(path);
    return p;
}
#else
fs::path executablePath(std::error_code& ec) {
    return fs::read_symlink("/proc/self/exe", ec);
}
#endif

// The folder as messages should name it: relative when it lies below the working directory
// (`content/scenes/Splash.json` from the source tree), else as found.
std::string shortest(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    const fs::path here = fs::current_path(ec);
    if (real.empty() || here.empty())
        return folder.string();
    const fs::path below = real.lexically_relative(here);
    if (below.empty() || *below.begin() == "..")
        return folder.string();
    return below.string();
}

} // namespace

std::string findContentDir() {
    std::error_code ec;
    if (const char* env = std::getenv("GARRISON_CONTENT"); env && *env) {
        if (!fs::is_directory(env, ec))
            throw std::runtime_error(std::string("GARRISON_CONTENT names \"") + env +
                                     "\", which is not a folder");
        return env;
    }
    // Found from where the binary is, never from the working directory: a folder that happens
    // to be called "content" there is not ours.
    fs::path exe = executablePath(ec);
    if (ec)
        throw std::runtime_error("cannot tell where the garrison binary is (" + ec.message() +
                                 "); GARRISON_CONTENT names the content folder");
    const fs::path beside = exe.parent_path() / "content"; // the build tree
    const fs::path installed = (exe.parent_path() / kContentFromBinary).lexically_normal();
    for (const fs::path& candidate : {beside, installed})
        if (fs::is_directory(candidate / "scenes", ec))
            return shortest(candidate);
    throw std::runtime_error("no content folder: looked in " + beside.string() + " and " +
                             installed.string() + " (GARRISON_CONTENT names another)");
}

int runSession(const SessionOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
    std::ifstream script;
    std::istream* commands = &in;
    if (!o.scriptFile.empty()) {
        script.open(o.scriptFile);
        if (!script) {
            err << o.scriptFile << ": cannot read the script\n" << std::flush;
            return 1;
        }
        commands = &script;
    }
    std::ofstream logFile;
    if (!o.logFile.empty()) {
        logFile.open(o.logFile, std::ios::out | std::ios::trunc);
        if (!logFile) {
            err << o.logFile << ": cannot write the log file\n" << std::flush;
            return 1;
        }
    }
    std::ostream& log = !o.logFile.empty() ? static_cast<std::ostream&>(logFile) : err;
    bool dropLog = o.demo && o.logFile.empty();

    EngineConfig config;
    config.contentDir = o.contentDir;
    config.profilePath = o.profilePath;
    config.settingsPath = o.settingsPath;
    config.seed = o.seed;
    config.headless = true;
    config.logSink = [&log, dropLog](std::string_view line) {
        if (!dropLog)
            log << line << '\n' << std::flush;
    };

    std::unique_ptr<Engine> engine;
    try {
        engine = std::make_unique<Engine>(std::move(config));
        // a headless session stands in for a phone: its scripts press the on-screen controls
        engine->input().setLastDevice(InputDevice::finger);
        if (!o.sceneFile.empty())
            engine->openSceneFile(o.sceneFile);
        else if (engine->buildList().empty())
            throw std::runtime_error(o.contentDir + "/scenes/build.json: no build list (is " +
                                     o.contentDir +
                                     " the content folder? GARRISON_CONTENT names another)");
        else
            engine->openScene(0);
    } catch (const std::exception& e) {
        err << e.what() << '\n' << std::flush;
        return 1;
    }

    ConsoleOptions co;
    co.dt = o.dt;
    co.labelAnswers = o.demo;
    co.echoMarks = o.demo;
    Console console(
        *engine, [&out](const std::string& line) { out << line << '\n'
                                                       << std::flush; }, co);
    // the demo's script is not the one the user gave: say which file a bad line is in
    return runConsoleScript(console, *commands, err,
                            o.demo ? std::string_view(o.scriptFile) : std::string_view());
}

} // namespace garrison

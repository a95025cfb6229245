// The garrison executable: `run --headless`, `check`, `profile show`, `demo` and `play`.
// Exit status: 0 success, 1 a failed session, scene file or profile, 2 a bad command line,
// 3 no window available (`play`).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/assets/model_check.h"
#include "app/build_info.h"
#include "app/build_list_check.h"
#include "app/canvas_check.h"
#include "app/console.h"
#include "app/session.h"
#include "game/register_game.h"
#include "platform/core/numbers.h"
#include "platform/profile/profile_show.h"
#include "platform/profile/profile_store.h"
#include "platform/scene/build_list.h"
#include "platform/scene/json_file.h"
#include "platform/scene/scene_loader.h"

#ifdef GARRISON_DESKTOP
#include "app/desktop/desktop.h"
#include "app/desktop/window_state.h"
#endif

namespace fs = std::filesystem;
using namespace garrison;

namespace {

std::string commandReference() {
    std::string s =
        "Commands, one a line (# starts a comment; a word in double quotes may hold spaces):\n";
    for (auto& line : Console::helpLines())
        s += "  " + line + "\n";
    s += "NAME is an object's name or path, or @Type; TARGET is Type or NAME:Type.\n"
         "See docs/console.md for the full reference.";
    return s;
}

// content/scenes/*.json but the build list, in name order
std::vector<std::string> sceneFiles(const std::string& contentDir) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::path dir = fs::path(contentDir) / "scenes";
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == ".json" && p.filename() != "build.json")
            files.push_back(p.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int check(const std::vector<std::string>& given, const std::string& contentDir) {
    std::vector<std::string> files = given.empty() ? sceneFiles(contentDir) : given;
    if (files.empty()) {
        std::cerr << contentDir << "/scenes: no scene files to check\n";
        return 1;
    }
    for (auto& f : files) {
        try {
            checkSceneFile(f, Registry::global());
        } catch (const std::exception& e) {
            std::cout << std::flush;
            std::cerr << e.what() << '\n';
            return 1;
        }
        // a scene that loads may still name a model that is missing or unreadable, or leave an
        // interface element nowhere on screen
        std::vector<std::string> faults = modelFaults(f, contentDir);
        for (auto& fault : canvasFaultsOfFile(f))
            faults.push_back(fault);
        if (!faults.empty()) {
            std::cout << std::flush;
            for (auto& fault : faults)
                std::cerr << fault << '\n';
            return 1;
        }
        std::cout << f << ": ok\n" << std::flush;
    }
    if (!given.empty())
        return 0;
    // the default run also checks the list the game opens its scenes from
    std::vector<std::string> faults = buildListFaults(contentDir, Registry::global());
    for (auto& fault : faults)
        std::cerr << fault << '\n';
    if (!faults.empty())
        return 1;
    std::cout << (fs::path(contentDir) / "scenes" / "build.json").string() << ": ok\n"
              << std::flush;
    // and the deployment settings, read and checked as a session reads them when it starts
    const std::string settings = (fs::path(contentDir) / "settings.json").string();
    std::error_code ec;
    if (!fs::exists(settings, ec))
        return 0;
    try {
        Registry::global().checkSettings(readJsonFile(settings, "settings"), settings);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cout << settings << ": ok\n" << std::flush;
    return 0;
}

// A session refuses to start on an interface `check` refuses: the scene it starts with and every
// scene of the build list it may open later, in `check`'s own lines. True when it refused.
bool refusedForLayout(const std::string& contentDir, const std::string& sceneFile) {
    std::vector<std::string> files;
    if (!sceneFile.empty())
        files.push_back(sceneFile);
    std::error_code ec;
    const fs::path start = sceneFile.empty() ? fs::path() : fs::weakly_canonical(sceneFile, ec);
    for (auto& f : readBuildList(contentDir).files)
        if (sceneFile.empty() || fs::weakly_canonical(f, ec) != start)
            files.push_back(f); // once each
    bool refused = false;
    for (auto& f : files)
        for (auto& fault : canvasFaultsOfFile(f)) {
            std::cerr << fault << '\n';
            refused = true;
        }
    return refused;
}

// --dt: the frame delta in seconds, above 0 and at most a minute.
const CLI::Validator frameDelta(
    [](std::string& text) -> std::string {
        // The finite test is needed for NaN, which compares false with both bounds and would slip
        // through. So 0.02 passes, while 0, 61 and infinity are refused.
        auto v = parseWhole<double>(text);
        if (!v || !std::isfinite(*v) || *v <= 0 || *v > 60)
            return "expected seconds above 0 and at most 60, got " + text;
        // CLI11 takes an empty string as acceptance and anything else as the error message.
        return {};
    },
    "SECONDS");

// --seed: the generator takes any unsigned 64-bit number, and nothing else, so a replay with the
// same flag is the same run.
const CLI::Validator seedNumber(
    [](std::string& text) -> std::string {
        if (!parseWhole<uint64_t>(text))
            return "expected a whole number from 0 to " + std::to_string(UINT64_MAX) + ", got " +
                   text;
        return {};
    },
    "N");

int playDemo(const std::string& contentDir, std::optional<uint64_t> seed, const std::string& log) {
    SessionOptions demo;
    demo.contentDir = contentDir;
    demo.scriptFile = (fs::path(contentDir) / "demo.script").string();
    demo.profilePath = ":memory:";
    demo.seed = seed;
    demo.logFile = log;
    demo.demo = true;
    return runSession(demo, std::cin, std::cout, std::cerr);
}

// `garrison` alone, as a menu entry starts it: the window when there is a display and this build
// has one, the demo otherwise (also when the window cannot open after all).
int playByDefault(const std::string& contentDir) {
#ifdef GARRISON_DESKTOP
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) {
        DesktopOptions d;
        d.contentDir = contentDir;
        d.profilePath = defaultProfilePath();
        d.windowStatePath = defaultWindowStatePath();
        if (refusedForLayout(contentDir, ""))
            return 1;
        int status = runDesktop(d);
        if (status != kDesktopNoWindow)
            return status;
    }
#endif
    return playDemo(contentDir, std::nullopt, {});
}

int runCommandLine(int argc, char** argv) {
    registerGame(Registry::global());

    CLI::App app{std::string("Garrison ") + kVersion +
                 ": a single-player first-person shooter. With no subcommand it plays: the window "
                 "when there is a display, else the headless demo."};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("garrison ") + kVersion);

    // --- run --------------------------------------------------------------------------------
    SessionOptions run;
    bool headless = false;
    std::optional<uint64_t> runSeed;
    std::string runProfile;
    auto* runCmd = app.add_subcommand("run", "Run a session");
    runCmd->add_flag("--headless", headless,
                     "No window: read console commands from --script or stdin");
    runCmd->add_option("--script", run.scriptFile, "Read the commands from FILE")
        ->check(CLI::ExistingFile);
    runCmd
        ->add_option("--scene", run.sceneFile,
                     "Start with this scene file instead of build index 0")
        ->check(CLI::ExistingFile);
    runCmd->add_option("--profile", runProfile,
                       "The profile file (:memory: for none); default: the user's data folder");
    runCmd
        ->add_option("--settings", run.settingsPath,
                     "Deployment settings file; default: content/settings.json")
        ->check(CLI::ExistingFile);
    runCmd->add_option("--seed", runSeed, "Seed of the run's random numbers")->check(seedNumber);
    runCmd->add_option("--dt", run.dt, "Fixed frame delta in seconds (default 1/60)")
        ->check(frameDelta);
    runCmd->add_option("--log", run.logFile,
                       "Write the engine log to FILE instead of standard error");
    runCmd->footer(commandReference());

    // --- check ------------------------------------------------------------------------------
    std::vector<std::string> checkFiles;
    auto* checkCmd = app.add_subcommand(
        "check",
        "Validate scene files (default: every content/scenes/*.json, the build list and the settings)");
    checkCmd->add_option("files", checkFiles, "Scene files");

    // --- profile show -----------------------------------------------------------------------
    std::string showProfilePath;
    auto* profileCmd = app.add_subcommand("profile", "Look at a stored profile");
    profileCmd->require_subcommand(1);
    auto* showCmd = profileCmd->add_subcommand("show", "Print every key and value");
    showCmd->add_option("--profile", showProfilePath,
                        "The profile file; default: the user's data folder");

    // --- demo -------------------------------------------------------------------------------
    std::optional<uint64_t> demoSeed;
    auto* demoCmd =
        app.add_subcommand("demo", "Play the scripted demo session (content/demo.script) headless");
    std::string demoLog;
    demoCmd->add_option("--seed", demoSeed, "Seed of the run's random numbers")->check(seedNumber);
    demoCmd->add_option("--log", demoLog,
                        "Write the game's diagnostic log to FILE (otherwise it is not shown)");

    // --- play -------------------------------------------------------------------------------
    std::string playProfile, playSettings, playScreenshot, playAudioCapture, playScript,
        playShotDir;
    std::optional<uint64_t> playSeed;
    int playFrames = 30, playWidth = 1280, playHeight = 720;
    bool playFullscreen = false;
    auto* playCmd = app.add_subcommand("play", "Play in a window");
    playCmd->add_option("--profile", playProfile,
                        "The profile file; default: the user's data folder");
    playCmd->add_option("--settings", playSettings, "Deployment settings file")
        ->check(CLI::ExistingFile);
    playCmd->add_option("--seed", playSeed, "Seed of the run's random numbers")->check(seedNumber);
    auto* playScreenshotOpt =
        playCmd->add_option("--screenshot", playScreenshot,
                            "Render --frames frames, save the window as this PNG, exit");
    auto* playScriptOpt = playCmd
                              ->add_option("--script", playScript,
                                           "Run console commands from FILE against the window")
                              ->check(CLI::ExistingFile)
                              ->excludes(playScreenshotOpt);
    playCmd
        ->add_option("--screenshot-dir", playShotDir,
                     "Where the script's `shot NAME` saves NAME.png")
        ->needs(playScriptOpt);
    playCmd->add_option("--frames", playFrames, "Frames to render before a screenshot")
        ->check(CLI::Range(1, 100000));
    playCmd->add_option("--width", playWidth, "Window width in pixels")
        ->check(CLI::Range(160, 7680));
    playCmd->add_option("--height", playHeight, "Window height in pixels")
        ->check(CLI::Range(120, 4320));
    playCmd->add_flag("--fullscreen", playFullscreen,
                      "Start on the whole screen (F11 or Alt+Enter switch back)");
    playCmd->add_option(
        "--capture-audio", playAudioCapture,
        "Mix the sound into this WAV file, frame by frame, instead of the sound card");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ValidationError& e) {
        // a value out of range says which and why in one line; the help is not the answer here
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    std::string contentDir;
    try {
        contentDir = findContentDir();
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }

    if (*runCmd) {
        if (!headless) {
            std::cerr
                << "garrison run: only --headless sessions are run here (garrison play opens the window)\n";
            return 2;
        }
        run.contentDir = contentDir;
        run.seed = runSeed;
        run.profilePath = runProfile.empty() ? defaultProfilePath() : runProfile;
        if (refusedForLayout(contentDir, run.sceneFile))
            return 1;
        return runSession(run, std::cin, std::cout, std::cerr);
    }
    if (*checkCmd)
        return check(checkFiles, contentDir);
    if (*profileCmd)
        return showProfile(showProfilePath.empty() ? defaultProfilePath() : showProfilePath,
                           std::cout, std::cerr);
    if (*demoCmd)
        return playDemo(contentDir, demoSeed, demoLog);
    if (*playCmd) {
#ifdef GARRISON_DESKTOP
        DesktopOptions d;
        d.contentDir = contentDir;
        d.profilePath = playProfile.empty() ? defaultProfilePath() : playProfile;
        d.settingsPath = playSettings;
        d.seed = playSeed;
        d.screenshotPath = playScreenshot;
        d.scriptPath = playScript;
        d.screenshotDir = playShotDir;
        d.frames = playFrames;
        d.width = playWidth;
        d.height = playHeight;
        d.fullscreen = playFullscreen;
        d.audioCapturePath = playAudioCapture;
        // a player's own session remembers its window; a scripted or captured one leaves the
        // player's choice alone, and explicit flags win over what was remembered
        d.windowStatePath = playScreenshot.empty() && playScript.empty() && playAudioCapture.empty()
                                ? defaultWindowStatePath()
                                : std::string();
        d.sizeGiven = playCmd->count("--width") + playCmd->count("--height") +
                          playCmd->count("--fullscreen") >
                      0;
        if (refusedForLayout(contentDir, ""))
            return 1;
        return runDesktop(d);
#else
        (void)playFrames;
        (void)playScriptOpt;
        (void)playWidth;
        (void)playHeight;
        (void)playFullscreen;
        std::cerr << "no window available\n";
        return 3;
#endif
    }
    // no subcommand: play, in a window when there is a display, else the demo
    return playByDefault(contentDir);
}

} // namespace

int main(int argc, char** argv) {
    // Whatever fails outside a session's own handling (no profile folder to be found, say) ends
    // in one line and status 1, never in std::terminate's report and an abort.
    try {
        return runCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
    } catch (...) {
        std::cerr << "garrison: unexpected failure\n";
    }
    return 1;
}

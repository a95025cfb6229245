#pragma once
// Command families that areas add to the headless console: `kit ...`, `ads ...`,
// `services ...`, the player's actions (`hold fire`, `move X Y`, `act reload`, ...). A family gets
// the words after its name and answers with exactly one line per query; bad usage throws
// ConsoleError with the reason (the console adds the line number).
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace garrison {

class Engine;
class Interface;

struct ConsoleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ConsoleContext {
    Engine& engine;
    // Prints one answer line (flushed at once).
    std::function<void(const std::string&)> answer;
};

struct CommandFamily {
    std::string word;                   // "kit"
    std::vector<std::string> helpLines; // "kit hp                 the player's hit points", ...
    std::function<void(ConsoleContext&, const std::vector<std::string>& args)> run;
};

// Each area's console file defines one of these; the console calls them all at start-up.
CommandFamily kitCommands();      // src/app/console_kit.cpp
CommandFamily adsCommands();      // src/app/console_ads.cpp
CommandFamily servicesCommands(); // src/app/console_services.cpp
// the player's actions, src/app/console_actions.cpp
CommandFamily holdCommands();
CommandFamily releaseCommands();
CommandFamily moveCommands();
CommandFamily lookCommands();
CommandFamily actCommands();
// `rect NAME`, for a front end that draws the screens: where `screens` last drew a control,
// src/app/console_screen.cpp
CommandFamily rectCommand(const Interface& screens);

} // namespace garrison

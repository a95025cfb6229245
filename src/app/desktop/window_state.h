#pragma once
// The window's size, place and fullscreen state, remembered between a player's runs in a small
// file of its own ($XDG_CONFIG_HOME/garrison/window.json, else ~/.config/garrison/window.json).
// A missing file is a first run; a bad or foreign one is ignored with one line of the log, and
// the next clean exit writes a good one over it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace garrison {

struct WindowState {
    int width = 1280, height = 720; // points, as the window is opened with
    std::optional<int> x, y;        // none: centred
    bool fullscreen = false;
};

// The sizes a window may have, as the command line allows them.
inline constexpr int kMinWindowWidth = 160, kMaxWindowWidth = 7680;
inline constexpr int kMinWindowHeight = 120, kMaxWindowHeight = 4320;

// Empty when neither XDG_CONFIG_HOME nor HOME is set: nothing is remembered then.
std::string defaultWindowStatePath();

using StateLog = std::function<void(std::string_view)>;

// The remembered state, or none (first run, or a file that is not ours: said through `log`).
std::optional<WindowState> loadWindowState(const std::string& path, const StateLog& log);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new one;
// false, said through `log`, when it cannot.
bool saveWindowState(const std::string& path, const WindowState& state, const StateLog& log);

} // namespace garrison

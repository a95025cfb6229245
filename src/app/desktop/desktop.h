#pragma once
// The desktop front end: the game in an SDL2 window with an OpenGL 3 view, the screens of
// src/app/screens over it and Dear ImGui's F1 developer overlay. `garrison play` fills
// DesktopOptions from its flags and returns runDesktop's status.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace garrison {

struct DesktopOptions {
    std::string profilePath;  // empty: the user's data folder (defaultProfilePath())
    std::string settingsPath; // empty: <contentDir>/settings.json when it exists
    std::optional<uint64_t> seed;
    std::string contentDir = "content";
    // Screenshot mode, for tests and the README picture: render `frames` frames at a fixed
    // 1/60 s, save the window as a PNG to `screenshotPath` and exit.
    std::string screenshotPath;
    int frames = 30;
    // Scripted mode: the headless console's commands from `scriptPath` run against the window,
    // and `shot NAME` saves the last frame drawn as `screenshotDir`/NAME.png.
    std::string scriptPath;
    std::string screenshotDir;
    int width = 1280; // the window's size in pixels
    int height = 720;
    bool fullscreen = false; // start on the whole screen (F11 or Alt+Enter switch)
    // The sound mix goes to this WAV file instead of the sound card, one frame's worth of
    // samples per frame (for tests and for listening back); empty: the sound card.
    std::string audioCapturePath;
    // The player's own window, remembered between runs (window_state.h): read at the start
    // unless `sizeGiven` (the flags name a size or fullscreen), written at the end. Empty: a
    // scripted or captured session, which neither reads nor writes it.
    std::string windowStatePath;
    bool sizeGiven = false;
};

// Exit status of runDesktop.
inline constexpr int kDesktopOk = 0;
inline constexpr int kDesktopError = 1;    // bad content, profile or settings (message on stderr)
inline constexpr int kDesktopNoWindow = 3; // no display or no OpenGL 3: fall back to headless

#if defined(GARRISON_DESKTOP)
// Runs the game in a window until the player quits or closes it.
int runDesktop(const DesktopOptions& options);
#else
// This build has no window (SDL2, libepoxy or Dear ImGui were missing when it was configured).
inline int runDesktop(const DesktopOptions&) {
    std::fputs("garrison play: this build has no desktop window\n", stderr);
    return kDesktopNoWindow;
}
#endif

} // namespace garrison

#pragma once
// The desktop window itself: opening it with an OpenGL 3.3 core context (high-DPI aware), the
// ImGui context on it, fullscreen on and off, and everything released in the right order
// however the game leaves. Every way a window cannot open is one line of ours on standard
// error and kDesktopNoWindow; an X server's refusal included, which Xlib would otherwise
// report raw before ending the program.
#include <SDL.h>

#include <string>

#include "app/desktop/desktop.h"
#include "app/desktop/window_state.h"

namespace garrison {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false, sdlBackend = false, glBackend = false;
    // Where the window's state is remembered (empty: nowhere), and its size and place the last
    // time it was a window rather than the whole screen, which is what the next run reopens.
    std::string statePath;
    WindowState windowed;
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window(); // remembers the window's state first, when it has a place to

    // The state to remember: the window's own size and place, and whether it is on the whole
    // screen now.
    WindowState state() const;

    // Switches between a window and the whole screen (the desktop's own mode, no mode change).
    void toggleFullscreen();
    bool fullscreen() const;
    // Minimised or hidden: nobody sees it, so the game is suspended.
    bool unseen() const;
};

// False, with our line on stderr, when there is no display or no OpenGL 3.3.
bool openWindow(Window& w, const DesktopOptions& o);
// The ImGui context and its SDL2 and OpenGL3 backends; false when they cannot work here.
bool setUpImGui(Window& w);

} // namespace garrison

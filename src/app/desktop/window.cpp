#include "app/desktop/window.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#if defined(GARRISON_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include "app/build_info.h"

namespace garrison {

namespace {

#if defined(GARRISON_X11)
// An X error while the window opens (GLX refusing the context, as with LIBGL_ALWAYS_INDIRECT):
// noted here and turned into our own line, instead of Xlib printing it and ending the program.
int xErrors = 0;
unsigned char xErrorRequest = 0;
int noteXError(Display*, XErrorEvent* e) {
    ++xErrors;
    xErrorRequest = e->request_code;
    return 0;
}

struct XErrorWatch {
    int (*previous)(Display*, XErrorEvent*) = nullptr;
    XErrorWatch() {
        xErrors = 0;
        previous = XSetErrorHandler(noteXError);
    }
    ~XErrorWatch() { XSetErrorHandler(previous); }
    // Waits for the server's answers to everything sent so far; true when one was an error.
    bool failed(SDL_Window* window) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            XSync(info.info.x11.display, False);
        return xErrors > 0;
    }
};
#else
struct XErrorWatch {
    bool failed(SDL_Window*) const { return false; }
};
#endif

bool refused(const XErrorWatch& watch, SDL_Window* window) {
    if (!watch.failed(window))
        return false;
#if defined(GARRISON_X11)
    std::fprintf(stderr, "garrison play: the display refused OpenGL (X error in request %u)\n",
                 static_cast<unsigned>(xErrorRequest));
#endif
    return true;
}

// Whether a window at (x, y) of that size would show at least a corner on one of the displays.
bool onSomeDisplay(int x, int y, int width, int height) {
    const SDL_Rect window{x, y, width, height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_HasIntersection(&window, &display))
            return true;
    }
    return false;
}

} // namespace

Window::~Window() {
    if (window && !statePath.empty())
        saveWindowState(statePath, state(), [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    if (glBackend)
        ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend)
        ImGui_ImplSDL2_Shutdown();
    if (imgui)
        ImGui::DestroyContext();
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

bool Window::fullscreen() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

WindowState Window::state() const {
    WindowState s = windowed;
    s.fullscreen = fullscreen();
    if (window && !s.fullscreen) {
        SDL_GetWindowSize(window, &s.width, &s.height);
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        s.x = x;
        s.y = y;
    }
    return s;
}

void Window::toggleFullscreen() {
    if (window && !fullscreen())
        windowed = state(); // what leaving the whole screen, or the next run, comes back to
    if (window)
        SDL_SetWindowFullscreen(window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::unseen() const {
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool openWindow(Window& w, const DesktopOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "garrison play: no window can be opened: %s\n", SDL_GetError());
        return false;
    }
    // a controller is welcome but not needed: without the subsystem the keyboard still plays
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Without a display SDL falls back to drivers that draw nowhere; nobody would see the game,
    // so that counts as no window unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible =
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fputs("garrison play: no display to open a window on\n", stderr);
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    WindowState start;
    start.width = o.width;
    start.height = o.height;
    start.fullscreen = o.fullscreen;
    if (!o.windowStatePath.empty() && !o.sizeGiven) {
        auto log = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
        if (auto remembered = loadWindowState(o.windowStatePath, log))
            start = *remembered;
    }
    if (start.x && start.y && !onSomeDisplay(*start.x, *start.y, start.width, start.height))
        start.x = start.y = std::nullopt; // that screen is gone: centre it on this one
    w.statePath = o.windowStatePath;
    w.windowed = start;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.screenshotPath.empty())
        flags |= SDL_WINDOW_RESIZABLE;
    if (start.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    XErrorWatch watch;
    const std::string title = std::string("Garrison ") + kVersion;
    w.window = SDL_CreateWindow(title.c_str(), start.x.value_or(SDL_WINDOWPOS_CENTERED),
                                start.y.value_or(SDL_WINDOWPOS_CENTERED), start.width, start.height,
                                flags);
    if (!w.window) {
        std::fprintf(stderr, "garrison play: no window can be opened: %s\n", SDL_GetError());
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (refused(watch, w.window))
        return false;
    if (!w.context) {
        std::fprintf(stderr, "garrison play: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(w.window, w.context) != 0 || refused(watch, w.window)) {
        std::fprintf(stderr, "garrison play: the OpenGL context cannot be used: %s\n",
                     SDL_GetError());
        return false;
    }
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "garrison play: OpenGL 3.3 is needed, this display offers %d.%d\n",
                     epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    // at the display's rate; screenshots run as fast as they can
    SDL_GL_SetSwapInterval(o.screenshotPath.empty() ? 1 : 0);
    return !refused(watch, w.window);
}

bool setUpImGui(Window& w) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the game writes no file but the profile
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange; // the game decides the cursor
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 6.0f;
    style.WindowPadding = ImVec2(16, 14);
    style.FramePadding = ImVec2(14, 8);
    style.ItemSpacing = ImVec2(10, 10);
    // the art palette: olive panels with a sand edge, like the interface's own
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.13f, 0.16f, 0.11f, 0.96f);
    style.Colors[ImGuiCol_PopupBg] = style.Colors[ImGuiCol_WindowBg];
    style.Colors[ImGuiCol_Border] = ImVec4(0.74f, 0.66f, 0.46f, 1.0f);
    style.Colors[ImGuiCol_TitleBg] = style.Colors[ImGuiCol_TitleBgActive] =
        ImVec4(0.70f, 0.33f, 0.17f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.38f, 0.46f, 0.24f, 1.0f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.49f, 0.59f, 0.31f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.20f, 0.24f, 0.12f, 1.0f);
    style.Colors[ImGuiCol_PlotHistogram] = ImVec4(0.74f, 0.66f, 0.46f, 1.0f);
    style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.6f);
    style.WindowBorderSize = 2.0f;
    w.sdlBackend = ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    w.glBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
    return w.sdlBackend && w.glBackend;
}

} // namespace garrison

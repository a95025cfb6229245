// The desktop window's loop. Each pass: SDL events become the next frame's input, the engine
// runs one frame with the real delta (capped at 0.1 s) and draws through its draw step (the 3D
// view, then the interface), and the picture is shown. Clicks on the interface are taps for the
// frame after, as the console's `press` is.
#include "app/desktop/desktop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include "app/desktop/ad_overlay.h"
#include "app/desktop/interface/interface.h"
#include "app/desktop/input/pointer.h"
#include "app/desktop/world_view.h"
#include "platform/core/engine.h"
#include "platform/kit/kit.h"
#include "profile/register_game.h"

namespace garrison {

namespace {

constexpr double kMaxDelta = 0.1;  // seconds: a stall never becomes one huge step
constexpr float kWalkSpeed = 4.0f; // metres per second of game time

// Keys for the kit's player: walking, firing, reloading and changing weapons.
struct PlayerKeys {
    bool forward = false, back = false, left = false, right = false;
    bool fire = false, reload = false;
    int weaponSlot = -1;
};

// Walks, fires and reloads for the kit's player. Runs as a frame hook, right after the clocks,
// so walking uses this frame's game delta and stops while game time is frozen.
void drivePlayer(Engine& engine, PlayerKeys& keys, double delta) {
    PlayerKeys k = keys;
    keys.fire = keys.reload = false;
    keys.weaponSlot = -1;
    const TypeInfo* playerType = typeInfoOf<PlayerVitals>();
    if (!playerType || engine.timeScale() <= 0)
        return;
    auto* player = static_cast<PlayerVitals*>(engine.findOne(*playerType, true));
    if (!player || player->dead())
        return;
    Object& body = player->object();
    glm::dvec3 forward = body.rotation() * glm::dvec3(0, 0, 1);
    forward.y = 0;
    if (glm::length(forward) > 1e-6) {
        forward = glm::normalize(forward);
        glm::dvec3 right(forward.z, 0, -forward.x); // +Z turns towards +X: right of forward
        glm::dvec3 step = forward * double((k.forward ? 1 : 0) - (k.back ? 1 : 0)) +
                          right * double((k.right ? 1 : 0) - (k.left ? 1 : 0));
        if (glm::length(step) > 0)
            body.setPosition(body.position() + glm::normalize(step) * (kWalkSpeed * delta));
    }
    const TypeInfo* rackType = typeInfoOf<WeaponRack>();
    auto* rack = rackType ? static_cast<WeaponRack*>(engine.findOne(*rackType, true)) : nullptr;
    if (!rack)
        return;
    if (k.weaponSlot >= 0)
        rack->switchTo(k.weaponSlot);
    if (RackWeapon* w = rack->current()) {
        if (k.reload)
            w->reload();
        if (k.fire)
            w->fire();
    }
}

bool savePng(const std::string& path, int width, int height) {
    // the window is opaque: colour only, no alpha
    size_t row = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom up, PNG's top down
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), static_cast<int>(row)) !=
           0;
}

// Everything SDL and ImGui need, released in the right order however runDesktop leaves.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false, sdlBackend = false, glBackend = false;
    ~Window() {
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
};

// Opens the window with an OpenGL 3.3 core context; false (with the reason on stderr) when
// there is no display or no such OpenGL.
bool openWindow(Window& w, const DesktopOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "garrison play: no window can be opened: %s\n", SDL_GetError());
        return false;
    }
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
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (o.screenshotPath.empty())
        flags |= SDL_WINDOW_RESIZABLE;
    w.window = SDL_CreateWindow("Garrison", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
    if (!w.window) {
        std::fprintf(stderr, "garrison play: no window can be opened: %s\n", SDL_GetError());
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        std::fprintf(stderr, "garrison play: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "garrison play: OpenGL 3.3 is needed, this display offers %d.%d\n",
                     epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    // at the display's rate; screenshots run as fast as they can
    SDL_GL_SetSwapInterval(o.screenshotPath.empty() ? 1 : 0);
    return true;
}

void setUpImGui(Window& w) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the game writes no file but the profile
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange; // the game decides the cursor
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg].w = 0.86f;
    // every panel alike: which one was clicked last means nothing to the player
    style.Colors[ImGuiCol_TitleBg] = style.Colors[ImGuiCol_TitleBgActive];
    w.sdlBackend = ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    w.glBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
}

} // namespace

int runDesktop(const DesktopOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    Window w;
    if (!openWindow(w, options))
        return kDesktopNoWindow;
    setUpImGui(w);
    if (!w.sdlBackend || !w.glBackend) {
        std::fputs("garrison play: Dear ImGui cannot draw in this window\n", stderr);
        return kDesktopNoWindow;
    }

    registerGame(Registry::global());
    EngineConfig config;
    config.contentDir = options.contentDir;
    config.profilePath = options.profilePath;
    config.settingsPath = options.settingsPath;
    config.seed = options.seed;
    config.headless = false; // links really open, through xdg-open
    config.logSink = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    };

    std::unique_ptr<Engine> engine;
    std::unique_ptr<WorldView> world;
    Interface interface;
    Fonts fonts;
    interface.useFonts(&fonts);
    AdOverlay adverts;
    try {
        engine = std::make_unique<Engine>(std::move(config));
        if (engine->buildList().empty())
            throw std::runtime_error(options.contentDir + "/scenes/build.json: no build list");
        engine->openScene(0);
        world = std::make_unique<WorldView>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kDesktopError;
    }

    Pointer pointer;
    PlayerKeys keys;
    // an advert covers the whole screen, as on a phone: the player cannot act behind it
    engine->addFrameHook([&](const FrameTime& t) {
        if (!adverts.onScreen()) {
            drivePlayer(*engine, keys, t.delta);
            return;
        }
        keys.fire = keys.reload = false;
        keys.weaponSlot = -1;
    });
    int drawWidth = options.width, drawHeight = options.height;
    bool deviceReady = false; // the OpenGL backend made its objects (at its first frame)
    engine->onDraw = [&] {
        int pointsWide = 0, pointsHigh = 0;
        SDL_GetWindowSize(w.window, &pointsWide, &pointsHigh);
        float pixelsPerPoint = pointsWide > 0 ? static_cast<float>(drawWidth) / pointsWide : 1.0f;
        float ppu = interfaceScale(static_cast<float>(pointsWide), static_cast<float>(pointsHigh)) * pixelsPerPoint;
        if (fonts.prepare(*ImGui::GetIO().Fonts, ppu)) {
            ImGuiIO& io = ImGui::GetIO();
            io.FontDefault = fonts.pick(false, 18);
            io.FontGlobalScale = 1.0f / ppu; // ImGui's own windows (the advert) at their size in points
            if (deviceReady) {
                ImGui_ImplOpenGL3_DestroyFontsTexture();
                ImGui_ImplOpenGL3_CreateFontsTexture();
            }
        }
        ImGui_ImplOpenGL3_NewFrame();
        deviceReady = true;
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        world->draw(*engine, drawWidth, drawHeight);
        if (world->throughPlayer()) {
            // where a shot goes: the kit fires along the player's facing, the picture's centre
            ImDrawList* d = ImGui::GetBackgroundDrawList();
            ImVec2 c(pointsWide * 0.5f, pointsHigh * 0.5f);
            d->AddLine(ImVec2(c.x - 9, c.y), ImVec2(c.x + 10, c.y), IM_COL32(255, 255, 255, 200),
                       2.0f);
            d->AddLine(ImVec2(c.x, c.y - 9), ImVec2(c.x, c.y + 10), IM_COL32(255, 255, 255, 200),
                       2.0f);
        }
        interface.draw(*engine, pointsWide, pointsHigh);
        adverts.draw(*engine, pointsWide, pointsHigh);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    };

    SDL_DisplayMode mode{};
    int refresh =
        SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool cursorShown = true;
    int framesRun = 0;
    int status = kDesktopOk;

    try {
        for (bool running = true; running;) {
            const ImGuiIO& io = ImGui::GetIO();
            InputFrame& next = engine->input().next();
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                ImGui_ImplSDL2_ProcessEvent(&ev);
                switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    // a button or key held while the window lost the focus never reports its
                    // release
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        pointer.release();
                        keys = PlayerKeys{};
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool down = ev.type == SDL_KEYDOWN;
                    SDL_Keycode key = ev.key.keysym.sym;
                    if (key == SDLK_ESCAPE && down && !ev.key.repeat && !adverts.escape(*engine))
                        next.keysDown[static_cast<size_t>(Key::Escape)] = true;
                    if (key == SDLK_w || key == SDLK_UP)
                        keys.forward = down;
                    if (key == SDLK_s || key == SDLK_DOWN)
                        keys.back = down;
                    if (key == SDLK_a || key == SDLK_LEFT)
                        keys.left = down;
                    if (key == SDLK_d || key == SDLK_RIGHT)
                        keys.right = down;
                    if (down && !ev.key.repeat) {
                        if (key == SDLK_SPACE)
                            keys.fire = true;
                        if (key == SDLK_r)
                            keys.reload = true;
                        if (key >= SDLK_0 && key <= SDLK_9)
                            keys.weaponSlot = static_cast<int>(key - SDLK_0);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_RIGHT && !(io.WantCaptureMouse || interface.capturesPointer()))
                        keys.fire = true;
                    if (ev.button.button == SDL_BUTTON_LEFT && !(io.WantCaptureMouse || interface.capturesPointer()))
                        pointer.press({ev.button.x, ev.button.y},
                                      world->pick(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        pointer.release();
                    break;
                case SDL_MOUSEMOTION:
                    pointer.motion({ev.motion.x, ev.motion.y}, {ev.motion.xrel, ev.motion.yrel});
                    break;
                case SDL_MOUSEWHEEL:
                    if (!(io.WantCaptureMouse || interface.capturesPointer()))
                        pointer.wheel(static_cast<float>(ev.wheel.y));
                    break;
                default:
                    break;
                }
            }
            if (!running)
                break;
            SDL_GL_GetDrawableSize(w.window, &drawWidth, &drawHeight);
            pointer.fill(next, drawHeight);

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = screenshot ? 1.0 / 60.0
                                   : std::min(static_cast<double>(now - last) /
                                                  static_cast<double>(ticksPerSecond),
                                              kMaxDelta);
            last = now;
            engine->runFrame(dt);
            ++framesRun;

            // a game that quits early still leaves the picture of its last frame
            if (screenshot && (framesRun >= options.frames || engine->quitting())) {
                if (!savePng(options.screenshotPath, drawWidth, drawHeight)) {
                    std::fprintf(stderr, "%s: cannot write the screenshot\n",
                                 options.screenshotPath.c_str());
                    status = kDesktopError;
                }
                break;
            }
            SDL_GL_SwapWindow(w.window);
            if (engine->quitting())
                break;
            if (engine->cursorVisible() != cursorShown) {
                cursorShown = engine->cursorVisible();
                SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
            }
            if (!screenshot) {
                // without a working swap interval, keep to the display's rate anyway
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                               static_cast<double>(ticksPerSecond);
                double frame = 1.0 / refresh;
                if (spent < frame)
                    SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "garrison play: %s\n", e.what());
        status = kDesktopError;
    }
    engine->onDraw = nullptr;
    // the engine's scenes go before the window's OpenGL objects
    engine.reset();
    world.reset();
    return status;
}

} // namespace garrison

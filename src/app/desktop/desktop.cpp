// The desktop window's loop. Each pass: SDL events become the next frame's input, the engine
// runs one frame with the real delta (capped at 0.1 s) and draws through its draw step (the 3D
// view, then the interface), and the picture is shown. Clicks on the interface are taps for the
// frame after, as the console's `press` is.
#include "app/desktop/desktop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

#include "app/desktop/audio/sound_mixer.h"
#include "app/console.h"
#include "app/desktop/input/controls.h"
#include "app/desktop/input/pointer.h"
#include "app/desktop/input/screen_events.h"
#include "app/desktop/window.h"
#include "app/desktop/world/world_view.h"
#include "app/screens/ad_overlay.h"
#include "app/screens/font_atlas.h"
#include "app/screens/interface.h"
#include "app/screens/painter.h"
#include "app/screens/screen_pass.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "platform/ui/ui.h"
#include "game/register_game.h"

namespace garrison {

namespace {

constexpr double kMaxDelta = 0.1; // seconds: a stall never becomes one huge step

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

// `shot NAME`: the last frame drawn, as DIR/NAME.png. NAME is one plain file name (letters,
// digits, '-', '_' and '.', not starting with a dot), so a script cannot write outside DIR.
CommandFamily shotCommand(const std::string& dir, const int& width, const int& height,
                          SDL_Window* window) {
    CommandFamily f;
    f.word = "shot";
    f.helpLines = {"shot NAME                   save the last frame drawn as DIR/NAME.png "
                   "(garrison play --screenshot-dir DIR)"};
    f.run = [dir, &width, &height, window](ConsoleContext&, const std::vector<std::string>& args) {
        if (args.size() != 1)
            throw ConsoleError("shot: expected one NAME, got " + std::to_string(args.size()) +
                               " words");
        std::string name = args[0];
        bool plain = !name.empty() && name[0] != '.';
        for (char c : name)
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' ||
                              c == '_' || c == '.');
        if (!plain)
            throw ConsoleError("shot: \"" + name +
                               "\" is not a plain file name (letters, digits, - _ . only)");
        if (dir.empty())
            throw ConsoleError("shot: no --screenshot-dir was given");
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
            name += ".png";
        std::string path = (std::filesystem::path(dir) / name).string();
        if (!savePng(path, width, height))
            throw ConsoleError("shot: cannot write " + path);
        SDL_GL_SwapWindow(window); // show it too
    };
    return f;
}

} // namespace

int runDesktop(const DesktopOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    Window w;
    if (!openWindow(w, options))
        return kDesktopNoWindow;
    if (!setUpImGui(w)) {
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

    // Declared in the order they must outlive each other, so every way out tears them down
    // alike: the mixer first (its voices follow the engine's sources), then the engine's scenes,
    // then the view's OpenGL objects (the window and its context last of all).
    std::unique_ptr<WorldView> world;
    std::unique_ptr<ScreenPass> screens; // the screens' GL objects
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SoundMixer> mixer; // null: no sound device, the game plays silent
    Interface interface;
    AdOverlay adverts;
    FontAtlas fonts;
    Painter painter;
    ScreenPointer screenPointer;
    try {
        engine = std::make_unique<Engine>(std::move(config));
        if (engine->buildList().empty())
            throw std::runtime_error(options.contentDir + "/scenes/build.json: no build list");
        engine->openScene(0);
        world = std::make_unique<WorldView>(options.contentDir);
        screens = std::make_unique<ScreenPass>();
        fonts.limitSize(screens->maxTextureSize());
        MixerOptions sound;
        sound.soundsDir = options.contentDir + "/sounds";
        sound.capture = !options.audioCapturePath.empty();
        sound.capturePath = options.audioCapturePath;
        sound.log = [&e = *engine](std::string_view line) { e.log(line); };
        mixer = SoundMixer::open(std::move(sound));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kDesktopError;
    }

    Pointer pointer;
    Controls controls;
    bool captured = false; // the mouse is the view's: relative mode, no cursor
    controls.under = [&interface](glm::vec2 at) {
        const Interface::Control* c = interface.controlAt(at);
        if (!c)
            return Controls::Under::nothing;
        const Object* o = c->object.get();
        const Button* b = o ? o->get<Button>() : nullptr;
        return b && b->onClick.matches("WeaponRack.Fire") ? Controls::Under::fireControl : Controls::Under::control;
    };
    // an advert covers the whole screen, as on a phone: the player cannot act behind it
    engine->addFrameHook([&](const FrameTime& t) {
        if (!adverts.onScreen())
            controls.act(*engine, t.delta);
        else
            controls.release();
    });
    int drawWidth = options.width, drawHeight = options.height;
    bool hidden = false; // minimised or hidden: the game is suspended and nothing is drawn
    bool fontNoticeShown = false;
    engine->onDraw = [&] {
        if (hidden)
            return; // nobody would see it
        int pointsWide = 0, pointsHigh = 0;
        SDL_GetWindowSize(w.window, &pointsWide, &pointsHigh);
        float pixelsPerPoint = pointsWide > 0 ? static_cast<float>(drawWidth) / pointsWide : 1.0f;
        float ppu = interfaceScale(static_cast<float>(pointsWide), static_cast<float>(pointsHigh)) * pixelsPerPoint;
        fonts.prepare(ppu); // baked again only when the window's scale changed
        if (!fonts.notice().empty() && !fontNoticeShown) {
            engine->log(fonts.notice());
            fontNoticeShown = true;
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        screenPointer.taken = ImGui::GetIO().WantCaptureMouse; // the developer overlay's window
        world->draw(*engine, drawWidth, drawHeight);
        // the screens: the marks, the stick, the interface and an advert over it, in one draw
        painter.begin(static_cast<float>(pointsWide), static_cast<float>(pointsHigh), pixelsPerPoint, &fonts);
        world->drawMarks(painter);
        if (controls.touchStickHeld())
            drawTouchStick(painter, controls.touchStickOrigin(), controls.touchStickAt(), kTouchStickRadius);
        interface.draw(*engine, painter, screenPointer);
        adverts.draw(*engine, painter, screenPointer);
        clearEdges(screenPointer);
        screens->draw(painter, fonts, drawWidth, drawHeight);
        world->drawDeveloper(*engine, pointsWide, pointsHigh);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    };

    if (!options.scriptPath.empty()) {
        // The script drives the frames, one fixed delta each, as headless; the window draws each
        // and keeps the last one in its back buffer for `shot`.
        std::ifstream script(options.scriptPath);
        if (!script) {
            std::fprintf(stderr, "%s: cannot read the script\n", options.scriptPath.c_str());
            return kDesktopError;
        }
        std::error_code ec;
        if (!options.screenshotDir.empty())
            std::filesystem::create_directories(options.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "%s: cannot make the screenshot folder: %s\n",
                         options.screenshotDir.c_str(), ec.message().c_str());
            return kDesktopError;
        }
        // each frame starts by keeping the window alive and the sound in step with the last one
        int pumpHook = engine->addFrameHook([&](const FrameTime& t) {
            SDL_PumpEvents();
            if (mixer && t.frame > 1)
                mixer->update(*engine, listenerPose(*engine), t.unscaledDelta);
        });
        ConsoleOptions co;
        co.families.push_back(shotCommand(options.screenshotDir, drawWidth, drawHeight, w.window));
        Console console(
            *engine,
            [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            },
            co);
        std::ostringstream err;
        int scripted = runConsoleScript(console, script, err, options.scriptPath);
        std::fputs(err.str().c_str(), stderr);
        engine->removeFrameHook(pumpHook);
        return scripted == 0 ? kDesktopOk : kDesktopError;
    }

    SDL_DisplayMode mode{};
    int refresh =
        SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool cursorShown = true;
    int framesRun = 0;
    int status = kDesktopOk;

    bool focused = true;
    // the device Back key: an advert on screen takes it (a video counts as skipped), else the game
    auto back = [&](InputFrame& next) {
        if (!adverts.escape(*engine))
            next.keysDown[static_cast<size_t>(Key::Escape)] = true;
    };

    try {
        for (bool running = true; running;) {
            // Minimised or hidden, the game is suspended as under an advert: its frames stand
            // still and its sound pauses while the outside services go on; nothing is drawn,
            // and the loop wakes five times a second instead of at the display's rate.
            bool unseen = !screenshot && w.unseen();
            if (unseen != hidden) {
                hidden = unseen;
                engine->setSuspended(Suspension::window, hidden);
                controls.release();
                pointer.release();
            }
            if (hidden) {
                SDL_WaitEventTimeout(nullptr, 200);
                SDL_Event ev;
                while (SDL_PollEvent(&ev))
                    if (ev.type == SDL_QUIT)
                        running = false;
                Uint64 now = SDL_GetPerformanceCounter();
                double dt = std::min(static_cast<double>(now - last) / static_cast<double>(ticksPerSecond),
                                     kMaxDelta * 3);
                last = now;
                engine->runFrame(dt); // a suspended frame: only the networks' clocks move
                if (mixer)
                    mixer->setPaused(true);
                continue;
            }
            const ImGuiIO& io = ImGui::GetIO();
            InputFrame& next = engine->input().next();
            bool interfaceHasPointer = io.WantCaptureMouse || interface.capturesPointer();
            int pointsWide = 0, pointsHigh = 0;
            SDL_GetWindowSize(w.window, &pointsWide, &pointsHigh);
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                ImGui_ImplSDL2_ProcessEvent(&ev);
                feedScreenPointer(screenPointer, ev);
                if (controls.handle(ev, captured, pointsWide, pointsHigh))
                    back(next); // the controller's Start
                switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    SDL_GameControllerOpen(ev.cdevice.which); // closed by SDL_Quit
                    break;
                case SDL_WINDOWEVENT:
                    // a button or key held while the window lost the focus never reports its
                    // release
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focused = false;
                        pointer.release();
                        controls.release();
                    }
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        focused = true;
                    break;
                case SDL_KEYDOWN: {
                    SDL_Keycode key = ev.key.keysym.sym;
                    if (ev.key.repeat)
                        break;
                    if (key == SDLK_F1)
                        world->toggleDeveloper();
                    if (key == SDLK_ESCAPE)
                        back(next);
                    if (key == SDLK_F11 || (key == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))
                        w.toggleFullscreen();
                    // the heads-up display's health-pack control, out of the captured mouse's
                    // reach: H clicks it, as the console's `press` would
                    if (key == SDLK_h && captured)
                        next.pressedOps.emplace_back("WaveController.healPlayer");
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    // captured, the buttons fire (Controls); else the left one is a finger
                    if (!captured && ev.button.button == SDL_BUTTON_LEFT && !interfaceHasPointer)
                        pointer.press({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)},
                                      world->pick(ev.button.x, ev.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT)
                        pointer.release();
                    break;
                case SDL_MOUSEMOTION:
                    if (!captured)
                        pointer.motion({static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)},
                                       {static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)});
                    break;
                case SDL_MOUSEWHEEL:
                    if (!captured && !interfaceHasPointer)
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
            controls.look(next, engine->profile(), dt, drawHeight);
            controls.steerPointer(w.window, dt);
            bool suspendedFrame = engine->suspended();
            engine->runFrame(dt);
            if (suspendedFrame) // a key pressed under an advert never reaches the game
                controls.release();
            ++framesRun;
            if (mixer) {
                // the game's sound holds under an advert and in a minimised window
                mixer->setPaused(engine->suspended());
                mixer->update(*engine, listenerPose(*engine), dt);
            }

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
            // The level being played has the mouse; a popup, the pause, an advert or another
            // window gives it back, and the game's own cursor wish holds again.
            bool capture = world->throughPlayer() && !interface.modalShown() && !adverts.onScreen() && focused;
            if (capture != captured) {
                captured = capture;
                SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
                if (!captured) {
                    controls.release();
                    SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
                }
            }
            if (engine->cursorVisible() != cursorShown) {
                cursorShown = engine->cursorVisible();
                if (!captured)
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
    return status;
}

} // namespace garrison

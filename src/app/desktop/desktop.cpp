// The desktop window's loop, read top to bottom in DesktopSession::play: SDL events, the
// player's actions from them, one frame of the game with the real delta (capped at 0.1 s),
// whose draw step draws the world and then the screens, the sound, and the picture shown.
// Clicks on the interface are taps for the frame after, as the console's `press` is.
#include "app/desktop/desktop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

#include "app/console.h"
#include "app/desktop/developer_overlay.h"
#include "app/desktop/input/sdl_events.h"
#include "app/desktop/window.h"
#include "app/game_view.h"
#include "app/sound/sound_mixer.h"
#include "app/world/world_view.h"
#include "game/register_game.h"
#include "platform/core/echo.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/ui/ui.h"

namespace garrison {

namespace {

constexpr double kMaxDelta = 0.1; // seconds: a stall never becomes one huge step

bool savePng(const std::string& path, int width, int height) {
    // the window is opaque: colour only, no alpha. RGBA is the one read OpenGL ES promises, so
    // each pixel's alpha is dropped here.
    size_t row = static_cast<size_t>(width) * 3;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> pixels(count * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c)
            pixels[i * 3 + c] = pixels[i * 4 + c];
    pixels.resize(count * 3);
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
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                              c == '.');
        if (!plain)
            throw ConsoleError("shot: \"" + echo(name) +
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

// `device ...`: a device event put on SDL's own queue, read by the next frame's events step as
// if a person had made it, so a script tries the real path from a key to the game.
CommandFamily deviceCommand() {
    CommandFamily f;
    f.word = "device";
    f.helpLines = {
        "device key NAME down|up    a key (SDL's name: Space, W, H, Escape) goes down or up",
        "device button left|right down|up   a mouse button goes down or up",
        "device trigger V           the controller's right trigger at V (0 to 32767)",
        "device finger ID down|move|up X Y   finger ID at X, Y (0 to 1 of the window, from the "
        "top left)"};
    f.run = [](ConsoleContext&, const std::vector<std::string>& a) {
        auto number = [](const std::string& s, double lo, double hi) {
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0' || !(v >= lo && v <= hi))
                throw ConsoleError("device: expected a number from " + std::to_string(lo) + " to " +
                                   std::to_string(hi) + ", got \"" + echo(s) + "\"");
            return v;
        };
        auto upOrDown = [](const std::string& s) {
            if (s != "down" && s != "up")
                throw ConsoleError("device: expected down or up, got \"" + echo(s) + "\"");
            return s == "down";
        };
        SDL_Event ev{};
        if (a.size() == 3 && a[0] == "key") {
            SDL_Keycode k = SDL_GetKeyFromName(a[1].c_str());
            if (k == SDLK_UNKNOWN)
                throw ConsoleError("device key: no key named \"" + echo(a[1]) + "\"");
            bool down = upOrDown(a[2]);
            ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            ev.key.keysym.sym = k;
            ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        } else if (a.size() == 3 && a[0] == "button") {
            if (a[1] != "left" && a[1] != "right")
                throw ConsoleError("device button: expected left or right, got \"" + echo(a[1]) +
                                   "\"");
            bool down = upOrDown(a[2]);
            ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = a[1] == "left" ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
        } else if (a.size() == 2 && a[0] == "trigger") {
            ev.type = SDL_CONTROLLERAXISMOTION;
            ev.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            ev.caxis.value = static_cast<Sint16>(number(a[1], 0, 32767));
        } else if (a.size() == 5 && a[0] == "finger") {
            ev.type = a[2] == "down"   ? SDL_FINGERDOWN
                      : a[2] == "move" ? SDL_FINGERMOTION
                      : a[2] == "up"   ? SDL_FINGERUP
                                       : 0;
            if (ev.type == 0)
                throw ConsoleError("device finger: expected down, move or up, got \"" + echo(a[2]) +
                                   "\"");
            ev.tfinger.fingerId = static_cast<SDL_FingerID>(number(a[1], 0, 1e9));
            ev.tfinger.x = static_cast<float>(number(a[3], 0, 1));
            ev.tfinger.y = static_cast<float>(number(a[4], 0, 1));
            ev.tfinger.pressure = 1;
        } else {
            throw ConsoleError("usage: device key NAME down|up | device button left|right "
                               "down|up | device trigger V | device finger ID down|move|up X Y");
        }
        if (SDL_PushEvent(&ev) < 0)
            throw ConsoleError(std::string("device: SDL's queue refused the event: ") +
                               SDL_GetError());
    };
    return f;
}

// A click where the pointer is, as the mouse would make it: on SDL's queue, read by the next
// frame's events step.
void clickAtPointer() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.clicks = 1;
        click.button.x = x;
        click.button.y = y;
        SDL_PushEvent(&click);
    }
}

// Everything one window session holds, declared in the order it must outlive each other, so
// every way out tears it down alike: the view first (its sound voices follow the engine's
// sources, its OpenGL objects need the context), then the engine's scenes, the window and its
// context last.
class DesktopSession {
public:
    explicit DesktopSession(const DesktopOptions& options)
        : options_(options), screenshot_(!options.screenshotPath.empty()),
          drawWidth_(options.width), drawHeight_(options.height) {}

    int run() {
        if (int status = setUp_(); status != kDesktopOk)
            return status;
        int status = options_.scriptPath.empty() ? play_() : runScript_();
        // a capture asked for and not written is a failed run, as an unwritten screenshot is
        if (view_ && view_->mixer() && !view_->mixer()->saveCapture()) {
            std::fprintf(stderr, "%s: cannot write the captured sound\n",
                         options_.audioCapturePath.c_str());
            status = kDesktopError;
        }
        return status;
    }

private:
    // --- set-up ---------------------------------------------------------------------------

    int setUp_() {
        if (!openWindow(w_, options_))
            return kDesktopNoWindow;
        if (!setUpImGui(w_)) {
            std::fputs("garrison play: Dear ImGui cannot draw in this window\n", stderr);
            return kDesktopNoWindow;
        }
        registerGame(Registry::global());
        EngineConfig config;
        config.contentDir = options_.contentDir;
        config.profilePath = options_.profilePath;
        config.settingsPath = options_.settingsPath;
        config.seed = options_.seed;
        config.headless = false; // links really open, through xdg-open
        config.logSink = [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        };
        try {
            engine_ = std::make_unique<Engine>(std::move(config));
            if (engine_->buildList().empty())
                throw std::runtime_error(options_.contentDir + "/scenes/build.json: no build list");
            engine_->openScene(0);
            MixerOptions sound;
            sound.soundsDir = options_.contentDir + "/sounds";
            sound.capture = !options_.audioCapturePath.empty();
            sound.capturePath = options_.audioCapturePath;
            view_ = std::make_unique<GameView>(*engine_, options_.contentDir, std::move(sound));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return kDesktopError;
        }
        view_->controls().click = clickAtPointer;
        // the frame's draw step: the world and the screens, then the F1 overlay over them
        engine_->onDraw = [this] {
            if (view_->unseen())
                return; // nobody would see it
            followWindow_();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            view_->screenPointer().taken = ImGui::GetIO().WantCaptureMouse;
            view_->draw();
            const Viewport& v = view_->viewport();
            drawDeveloperOverlay(view_->world(), *engine_, v.pointsWide, v.pointsHigh);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        };
        SDL_DisplayMode mode{};
        refresh_ = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
        ticksPerSecond_ = SDL_GetPerformanceFrequency();
        last_ = SDL_GetPerformanceCounter();
        return kDesktopOk;
    }

    // --- the frame loop -------------------------------------------------------------------

    int play_() {
        try {
            while (true) {
                if (suspendWhileUnseen_())
                    continue;
                readEvents_();
                if (!running_)
                    break;
                double dt = frameDelta_();
                feedActions_(dt);
                view_->runFrame(dt); // its draw step draws the world and the screens
                view_->playSound(dt);
                if (screenshot_ && (++framesRun_ >= options_.frames || engine_->quitting()))
                    return saveScreenshot_();
                present_();
                if (engine_->quitting())
                    break;
                followCapture_();
                keepPace_();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "garrison play: %s\n", e.what());
            return kDesktopError;
        }
        return kDesktopOk;
    }

    // The script drives the frames, one fixed delta each, as headless; the window draws each and
    // keeps the last one in its back buffer for `shot`. Each frame reads the devices as the
    // loop's does (what `device` put on SDL's queue included) and keeps the sound in step.
    int runScript_() {
        std::ifstream script(options_.scriptPath);
        if (!script) {
            std::fprintf(stderr, "%s: cannot read the script\n", options_.scriptPath.c_str());
            return kDesktopError;
        }
        std::error_code ec;
        if (!options_.screenshotDir.empty())
            std::filesystem::create_directories(options_.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "%s: cannot make the screenshot folder: %s\n",
                         options_.screenshotDir.c_str(), ec.message().c_str());
            return kDesktopError;
        }
        // the devices in suspended frames too, so what was pressed under an advert is let go
        int deviceHook = engine_->addServiceHook([this](const FrameTime& t) {
            readEvents_();
            feedActions_(t.unscaledDelta);
            followCapture_();
        });
        int soundHook = engine_->addFrameHook([this](const FrameTime& t) {
            if (SoundMixer* mixer = view_->mixer(); mixer && t.frame > 1)
                mixer->update(*engine_, listenerPose(*engine_), t.unscaledDelta);
        });
        ConsoleOptions co;
        co.families.push_back(
            shotCommand(options_.screenshotDir, drawWidth_, drawHeight_, w_.window));
        co.families.push_back(deviceCommand());
        co.families.push_back(rectCommand(view_->interface()));
        Console console(
            *engine_,
            [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            },
            co);
        std::ostringstream err;
        int scripted = runConsoleScript(console, script, err, options_.scriptPath);
        std::fputs(err.str().c_str(), stderr);
        engine_->removeFrameHook(deviceHook);
        engine_->removeFrameHook(soundHook);
        return scripted == 0 ? kDesktopOk : kDesktopError;
    }

    // --- the steps ------------------------------------------------------------------------

    // Minimised or hidden, the game is suspended as under an advert: its frames stand still and
    // its sound pauses while the outside services go on; nothing is drawn, and the loop wakes
    // five times a second instead of at the display's rate. True while that lasts.
    bool suspendWhileUnseen_() {
        view_->setUnseen(!screenshot_ && w_.unseen());
        if (!view_->unseen())
            return false;
        SDL_WaitEventTimeout(nullptr, 200);
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT)
                running_ = false;
        double dt = std::min(sinceLast_(), kMaxDelta * 3);
        engine_->runFrame(dt); // a suspended frame: only the networks' clocks move
        return running_;
    }

    // SDL's events: the player's devices through the controls' table, the window's own keys,
    // the pointer for the screens.
    void readEvents_() {
        followWindow_(); // the touch areas are the window's as it is now
        const int pointsWide = view_->viewport().pointsWide;
        const int pointsHigh = view_->viewport().pointsHigh;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            switch (ev.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                SDL_GameControllerOpen(ev.cdevice.which); // closed by SDL_Quit
                break;
            default:
                break;
            }
            if (std::optional<DeviceEvent> device = deviceEventOf(ev, pointsWide, pointsHigh))
                deviceEvent_(*device);
        }
    }

    // One device event: the game's (the view's), and the window's own keys and focus.
    void deviceEvent_(const DeviceEvent& ev) {
        using Type = DeviceEvent::Type;
        view_->handle(ev, captured_);
        switch (ev.type) {
        case Type::focusLost:
            focused_ = false;
            break;
        case Type::focusGained:
            focused_ = true;
            break;
        case Type::keyDown:
            if (ev.repeat)
                break;
            if (ev.key == DeviceKey::f1)
                view_->world().toggleDeveloper();
            if (ev.key == DeviceKey::f11 ||
                (ev.key == DeviceKey::enter && (ev.modifiers & kModAlt)))
                w_.toggleFullscreen();
            break;
        default:
            break;
        }
    }

    double sinceLast_() {
        Uint64 now = SDL_GetPerformanceCounter();
        double s = static_cast<double>(now - last_) / static_cast<double>(ticksPerSecond_);
        last_ = now;
        frameStart_ = now;
        return s;
    }

    // The window's size in points and its drawable's in pixels, for the view.
    void followWindow_() {
        Viewport v;
        SDL_GetWindowSize(w_.window, &v.pointsWide, &v.pointsHigh);
        SDL_GL_GetDrawableSize(w_.window, &v.pixelsWide, &v.pixelsHigh);
        drawWidth_ = v.pixelsWide;
        drawHeight_ = v.pixelsHigh;
        view_->setViewport(v);
    }

    double frameDelta_() {
        followWindow_();
        double dt = sinceLast_();
        return screenshot_ ? 1.0 / 60.0 : std::min(dt, kMaxDelta);
    }

    // The player's actions for the next frame, and the pointer for the screens. An advert
    // covers the whole screen, as on a phone: the player cannot act behind it.
    void feedActions_(double seconds) {
        view_->feedActions(seconds, captured_);
        steerPointer_(seconds);
    }

    // Outside the level the controller's left stick moves the cursor.
    void steerPointer_(double seconds) {
        glm::ivec2 window(0), at(0);
        SDL_GetWindowSize(w_.window, &window.x, &window.y);
        SDL_GetMouseState(&at.x, &at.y);
        if (std::optional<glm::ivec2> to = view_->controls().steerPointer(at, window, seconds))
            SDL_WarpMouseInWindow(w_.window, to->x, to->y);
    }

    // A game that quits early still leaves the picture of its last frame.
    int saveScreenshot_() {
        if (!savePng(options_.screenshotPath, drawWidth_, drawHeight_)) {
            std::fprintf(stderr, "%s: cannot write the screenshot\n",
                         options_.screenshotPath.c_str());
            return kDesktopError;
        }
        return kDesktopOk;
    }

    void present_() { SDL_GL_SwapWindow(w_.window); }

    // The level being played has the mouse; a popup, the pause, an advert or another window
    // gives it back, and the game's own cursor wish holds again.
    void followCapture_() {
        bool capture = view_->wantsMouseLook() && focused_;
        if (capture != captured_) {
            captured_ = capture;
            SDL_SetRelativeMouseMode(captured_ ? SDL_TRUE : SDL_FALSE);
            if (!captured_) {
                view_->releaseHeld();
                SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
            }
        }
        if (engine_->cursorVisible() != cursorShown_) {
            cursorShown_ = engine_->cursorVisible();
            if (!captured_)
                SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
    }

    // Without a working swap interval, keep to the display's rate anyway.
    void keepPace_() {
        if (screenshot_)
            return;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) /
                       static_cast<double>(ticksPerSecond_);
        double frame = 1.0 / refresh_;
        if (spent < frame)
            SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }

    const DesktopOptions& options_;
    const bool screenshot_;
    Window w_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameView> view_;

    int drawWidth_, drawHeight_;
    bool running_ = true;
    bool captured_ = false; // the mouse is the view's: relative mode, no cursor
    bool focused_ = true;
    bool cursorShown_ = true;
    int framesRun_ = 0;
    int refresh_ = 60;
    Uint64 ticksPerSecond_ = 1;
    Uint64 last_ = 0;       // the counter when the last frame's delta was taken
    Uint64 frameStart_ = 0; // the same, for the pace
};

} // namespace

int runDesktop(const DesktopOptions& options) {
    DesktopSession session(options);
    return session.run();
}

} // namespace garrison

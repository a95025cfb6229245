// The browser front end: the game in a WebGL 2 context on the page's canvas, one frame per
// animation frame, with the steps the desktop window runs (app/game_view.h); this file only maps
// the browser's events and owns the canvas. Read top to bottom in BrowserSession::frame.
//
// What the page and the module promise each other (docs/web.md says the same; change both):
//
// - `make web` writes build/web/: garrison.js, garrison.wasm, garrison.data (content/ packed by
//   emscripten's file packager) and the page's own files from src/app/web/page/.
// - The page defines, before it loads garrison.js, as emscripten's own shell does:
//     var Module = {canvas: <the canvas>, setStatus(text), monitorRunDependencies(left),
//                   print(text), printErr(text)};
//   The canvas's CSS size is the page's to set (the whole window); the module sizes its drawing
//   buffer to that times devicePixelRatio, and follows it.
// - The module adds window.garrison once garrison.js has run (its script's load event):
//     ready              a Promise resolved once the main menu's first frame has been drawn,
//                        rejected with an Error saying why when the game cannot start (no
//                        WebGL 2, bad content, no profile)
//     command(line)      a Promise: one console command (docs/console.md) on the running game;
//                        resolves to its answer lines joined by "\n", rejects with an Error
//                        whose message is the console's error ("N: reason", N counting the
//                        page's commands from 1)
//     toggleFullscreen() the page on the whole screen or back (F11 does the same); call it from
//                        a click or key handler of the page, as browsers allow it only then
//     soundState()       "none" until the first tap, click or key (the sound opens at the
//                        next frame) and without Web Audio, then "running", or "suspended"
//                        while the browser holds it back
//   and Module.setStatus(text) says why the game stopped, when it does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/console.h"
#include "app/game_view.h"
#include "app/input/device_event.h"
#include "game/register_game.h"
#include "platform/core/registry.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"

namespace garrison {

namespace {

constexpr const char* kCanvas = "!canvas"; // Module.canvas, named so for emscripten's html5 calls
constexpr const char* kContentDir = "/content"; // where the file packager put content/
constexpr double kMaxDelta = 0.1;               // seconds: a stall never becomes one huge step
constexpr int kMenuScene = 1;                   // the build list's main menu

// The engine's log, one plain line at a time, to the page's Module.print (the browser's
// console); what stops the game goes to Module.printErr.
void logLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The page hears of it (window.garrison.ready rejects), and the status line says it.
void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    EM_ASM({ Module.garrisonFailed(UTF8ToString($0)); }, why.c_str());
}

// What a standard gamepad held at the last frame.
struct PadState {
    bool connected = false;
    std::array<bool, 17> buttons{};
    std::array<float, 6> axes{};
};

class BrowserSession {
public:
    // False, after fail(), when the game cannot run on this page.
    bool start(const std::string& profilePath) {
        EngineConfig config;
        config.contentDir = kContentDir;
        config.profilePath = profilePath;
        config.headless = false; // links open in a new tab
        config.logSink = logLine;
        try {
            // the engine first: it needs no GL, and meanwhile the GPU process finishes setting
            // up the context the page made (the first GL call waits for that)
            engine_ = std::make_unique<Engine>(std::move(config));
            if (engine_->buildList().empty())
                throw std::runtime_error(std::string(kContentDir) +
                                         "/scenes/build.json: no build list");
            engine_->openScene(0);
            if (!openContext_())
                return false;
            MixerOptions sound;
            sound.soundsDir = std::string(kContentDir) + "/sounds";
            // no page may sound before the person's first gesture: the clips are decoded then
            view_ = std::make_unique<GameView>(*engine_, kContentDir, std::move(sound), true);
        } catch (const std::exception& e) {
            fail(std::string("garrison: ") + e.what());
            return false;
        }
        // every store the profile acknowledges goes out to IndexedDB; so does what opening it
        // did (a fresh profile, a damaged one set aside)
        engine_->profile().onWritten([] { EM_ASM({ Module.garrisonProfileWritten(); }); });
        EM_ASM({ Module.garrisonProfileWritten(); });
        // `rect NAME` finds a control where the screens drew it, for tests that touch it
        ConsoleOptions consoleOptions;
        consoleOptions.families.push_back(rectCommand(view_->interface()));
        console_ = std::make_unique<Console>(
            *engine_,
            [this](const std::string& line) { answer_ += answer_.empty() ? line : "\n" + line; },
            std::move(consoleOptions));
        // outside the level the controller's A clicks where the mouse last was, at the next
        // frame (the controls ask while they read an event)
        view_->controls().click = [this] { clickPending_ = true; };
        engine_->onDraw = [this] { draw_(); };
        listen_();
        followCanvas_();
        EmscriptenVisibilityChangeEvent visibility{};
        if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
            view_->setUnseen(visibility.hidden != 0);
        last_ = emscripten_get_now();
        EM_ASM({ Module.garrisonStarted(); });
        return true;
    }

    // One animation frame. False once the game has ended (it asked to quit).
    bool frame() {
        double dt = sinceLast_();
        followCanvas_();
        if (view_->unseen()) {
            engine_->runFrame(dt); // a suspended frame: only the outside services' clocks move
            return true;
        }
        readGamepads_();
        lockLostBack_();
        controllerClick_();
        view_->feedActions(dt, view_->wantsMouseLook());
        view_->runFrame(dt); // its draw step draws the world and the screens
        if (gestured_ && !view_->soundOpened())
            view_->openSound();
        view_->playSound(dt);
        followMouseLook_();
        followCursor_();
        return !engine_->quitting();
    }

    // window.garrison.command: true with the answer lines in answer(), or false with the error.
    bool command(std::string_view line) {
        answer_.clear();
        try {
            console_->runLine(line, ++commands_);
        } catch (const std::exception& e) {
            answer_ = e.what();
            return false;
        }
        return true;
    }
    const std::string& answer() const { return answer_; }

    ~BrowserSession() {
        if (engine_)
            engine_->onDraw = nullptr;
        console_.reset();
        view_.reset(); // its GL objects and sound voices go before the engine's scenes
        engine_.reset();
        if (context_ > 0)
            emscripten_webgl_destroy_context(context_);
    }

private:
    // --- set-up ---------------------------------------------------------------------------

    // The page has made this context already, on the same canvas with the same attributes
    // (page.js, hasWebGL2: keep the two alike), while the module downloaded; asking for it
    // again returns that one at once. Without the page's, it is made here.
    bool openContext_() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE; // the picture is opaque, as the window's
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE; // the window's picture has no multisampling either
        attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        attributes.failIfMajorPerformanceCaveat = EM_FALSE; // software WebGL still plays
        context_ = emscripten_webgl_create_context(kCanvas, &attributes);
        if (context_ <= 0) {
            fail("garrison: this browser gives the page no WebGL 2");
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        return true;
    }

    // The browser's events, on the canvas (presses, touch, the wheel) or the whole window (keys,
    // the mouse's motion and release, the size, the visibility). A handler that returns true
    // keeps the browser's own default away (scrolling, zooming, the mouse events it would make
    // from a touch).
    void listen_() {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey_);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey_);
        emscripten_set_mousedown_callback(kCanvas, this, true, onMouse_);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse_);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse_);
        emscripten_set_mouseleave_callback(kCanvas, this, true, onMouse_);
        emscripten_set_wheel_callback(kCanvas, this, true, onWheel_);
        emscripten_set_touchstart_callback(kCanvas, this, true, onTouch_);
        emscripten_set_touchmove_callback(kCanvas, this, true, onTouch_);
        emscripten_set_touchend_callback(kCanvas, this, true, onTouch_);
        emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch_);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onResize_);
        emscripten_set_orientationchange_callback(this, true, onOrientation_);
        emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                                 onFullscreen_);
        emscripten_set_visibilitychange_callback(this, true, onVisibility_);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onFocus_);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onFocus_);
        emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                                  onPointerLock_);
        emscripten_set_pointerlockerror_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true,
                                                 onPointerLockRefused_);
    }

    // --- the frame's steps ----------------------------------------------------------------

    double sinceLast_() {
        double now = emscripten_get_now();
        double dt = std::clamp((now - last_) / 1000.0, 0.0, kMaxDelta);
        last_ = now;
        return dt;
    }

    // The drawing buffer is the canvas's CSS size times devicePixelRatio: sharp on a phone,
    // and it follows the window, the orientation and the page's zoom.
    void followCanvas_() {
        if (!resized_)
            return;
        resized_ = false;
        double cssWide = 0, cssHigh = 0;
        if (emscripten_get_element_css_size(kCanvas, &cssWide, &cssHigh) !=
            EMSCRIPTEN_RESULT_SUCCESS)
            return;
        double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
        Viewport v;
        v.pointsWide = std::max(1, static_cast<int>(std::lround(cssWide)));
        v.pointsHigh = std::max(1, static_cast<int>(std::lround(cssHigh)));
        v.pixelsWide = std::max(1, static_cast<int>(std::lround(cssWide * ratio)));
        v.pixelsHigh = std::max(1, static_cast<int>(std::lround(cssHigh * ratio)));
        emscripten_set_canvas_element_size(kCanvas, v.pixelsWide, v.pixelsHigh);
        view_->setViewport(v);
        canvasAt_.x = static_cast<float>(
            EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; }));
        canvasAt_.y = static_cast<float>(
            EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; }));
    }

    void draw_() {
        if (view_->unseen())
            return;
        view_->draw();
        if (!readySaid_ && engine_->currentSceneIndex() == kMenuScene) {
            readySaid_ = true;
            EM_ASM({ Module.garrisonReady(); });
        }
    }

    // Pads have no events: the standard-mapping ones are read once a frame and their changes
    // sent as the device events a controller makes.
    void readGamepads_() {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
            return;
        const int pads = std::min(emscripten_get_num_gamepads(), kPads);
        for (int i = 0; i < pads; ++i) {
            EmscriptenGamepadEvent pad;
            PadState& was = pads_[static_cast<size_t>(i)];
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
                !pad.connected || std::string_view(pad.mapping) != "standard") {
                if (was.connected)
                    letGoOfPad_(was);
                continue;
            }
            was.connected = true;
            const bool captured = view_->wantsMouseLook();
            for (int b = 0; b < std::min(pad.numButtons, kPadButtons); ++b) {
                if (b == 6 || b == 7) // the triggers are axes
                    continue;
                const bool down = pad.digitalButton[b] != 0;
                if (down == was.buttons[static_cast<size_t>(b)])
                    continue;
                was.buttons[static_cast<size_t>(b)] = down;
                DeviceEvent ev;
                ev.type = down ? DeviceEvent::Type::padButtonDown : DeviceEvent::Type::padButtonUp;
                ev.padButton = padButtonOf(b);
                view_->handle(ev, captured);
            }
            for (int a = 0; a < kPadAxes; ++a) {
                // axes 0 to 3, then the triggers' analogue values
                double value = a < 4 ? (a < pad.numAxes ? pad.axis[a] : 0.0)
                                     : (a + 2 < pad.numButtons ? pad.analogButton[a + 2] : 0.0);
                auto v = static_cast<float>(value);
                if (v == was.axes[static_cast<size_t>(a)])
                    continue;
                was.axes[static_cast<size_t>(a)] = v;
                DeviceEvent ev;
                ev.type = DeviceEvent::Type::padAxis;
                ev.padAxis = static_cast<PadAxis>(a);
                ev.axisValue = v;
                view_->handle(ev, captured);
            }
        }
    }

    // A pad unplugged with a button held never reports its release.
    void letGoOfPad_(PadState& pad) {
        pad = PadState{};
        view_->releaseHeld();
    }

    // The browser ends a pointer lock on Escape without always telling the page of the key:
    // while the level is played the lock's end is the player's Back (once, however the two
    // arrive).
    void lockLostBack_() {
        if (!lockLost_)
            return;
        lockLost_ = false;
        if (emscripten_get_now() - lastEscape_ > kEscapeWindowMs && view_->wantsMouseLook())
            view_->back();
    }

    void controllerClick_() {
        if (!clickPending_)
            return;
        clickPending_ = false;
        DeviceEvent ev;
        ev.at = mouseAt_;
        ev.button = MouseButton::left;
        for (DeviceEvent::Type type : {DeviceEvent::Type::mouseDown, DeviceEvent::Type::mouseUp}) {
            ev.type = type;
            view_->handle(ev, false);
        }
    }

    // The level being played with nothing over it has the mouse (pointer lock, asked for on a
    // click: browsers grant it only then); a popup, the pause or an advert gives it back.
    void followMouseLook_() {
        if (locked_ && !view_->wantsMouseLook()) {
            unlocking_ = true;
            emscripten_exit_pointerlock();
        }
    }

    void followCursor_() {
        bool shown = engine_->cursorVisible();
        if (shown == cursorShown_)
            return;
        cursorShown_ = shown;
        EM_ASM({ Module.canvas.style.cursor = $0 ? "" : "none"; }, shown ? 1 : 0);
    }

    // --- events ---------------------------------------------------------------------------

    static BrowserSession& of(void* user) { return *static_cast<BrowserSession*>(user); }

    // Where a client position is on the canvas, in CSS pixels (the view's points).
    glm::vec2 onCanvas_(long clientX, long clientY) const {
        return glm::vec2(static_cast<float>(clientX), static_cast<float>(clientY)) - canvasAt_;
    }

    static EM_BOOL onKey_(int type, const EmscriptenKeyboardEvent* e, void* user) {
        BrowserSession& s = of(user);
        DeviceEvent ev;
        ev.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? DeviceEvent::Type::keyDown
                                                   : DeviceEvent::Type::keyUp;
        ev.key = keyFromCode(e->code);
        ev.repeat = e->repeat != 0;
        ev.modifiers =
            static_cast<uint8_t>((e->shiftKey ? kModShift : 0) | (e->ctrlKey ? kModCtrl : 0) |
                                 (e->altKey ? kModAlt : 0));
        if (ev.type == DeviceEvent::Type::keyDown)
            s.gestured_ = true;
        if (ev.key == DeviceKey::unknown || e->ctrlKey || e->metaKey)
            return EM_FALSE; // the browser's own (Ctrl+R, a shortcut of the system)
        if (ev.key == DeviceKey::escape && ev.type == DeviceEvent::Type::keyDown) {
            s.lastEscape_ = emscripten_get_now();
            s.lockLost_ = false; // the key itself is the Back
        }
        if (ev.key == DeviceKey::f11) {
            if (ev.type == DeviceEvent::Type::keyDown && !ev.repeat)
                EM_ASM({ Module.garrisonToggleFullscreen(); });
            return EM_TRUE;
        }
        // the other function keys stay the browser's (reload, the developer tools)
        if (ev.key >= DeviceKey::f1 && ev.key <= DeviceKey::f12)
            return EM_FALSE;
        s.view_->handle(ev, s.view_->wantsMouseLook());
        return EM_TRUE; // no scrolling by arrows or Space, no going back by Backspace
    }

    static EM_BOOL onMouse_(int type, const EmscriptenMouseEvent* e, void* user) {
        BrowserSession& s = of(user);
        DeviceEvent ev;
        ev.at = s.onCanvas_(e->clientX, e->clientY);
        ev.button = e->button == 0   ? MouseButton::left
                    : e->button == 1 ? MouseButton::middle
                    : e->button == 2 ? MouseButton::right
                                     : MouseButton::other;
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            s.gestured_ = true;
            if (s.view_->wantsMouseLook() && !s.locked_ && !s.lockRefused_) {
                // the first click in the level takes the mouse for looking, and fires nothing
                emscripten_request_pointerlock(kCanvas, EM_FALSE);
                return EM_TRUE;
            }
            ev.type = DeviceEvent::Type::mouseDown;
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            ev.type = DeviceEvent::Type::mouseUp;
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            ev.type = DeviceEvent::Type::mouseMotion;
            ev.by = glm::vec2(static_cast<float>(e->movementX), static_cast<float>(e->movementY));
            if (s.locked_)
                ev.at = s.mouseAt_; // a locked mouse stays where it was
            break;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            if (s.locked_)
                return EM_FALSE;
            ev.type = DeviceEvent::Type::pointerLeft;
            break;
        default:
            return EM_FALSE;
        }
        s.mouseAt_ = ev.at;
        s.view_->handle(ev, s.mouseLooks_());
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL onWheel_(int, const EmscriptenWheelEvent* e, void* user) {
        BrowserSession& s = of(user);
        if (e->deltaY == 0)
            return EM_TRUE;
        DeviceEvent ev;
        ev.type = DeviceEvent::Type::wheel;
        ev.at = s.mouseAt_;
        ev.wheel = e->deltaY < 0 ? 1.0f : -1.0f; // a page's wheel is positive towards the player
        s.view_->handle(ev, s.mouseLooks_());
        return EM_TRUE; // no scrolling, no zooming
    }

    // Each changed touch is a finger; the first finger down is also the mouse's left button
    // (the screens' taps, the garage's turntable), as the browser's own compatibility mouse
    // events would be, which handling the touch here keeps away.
    static EM_BOOL onTouch_(int type, const EmscriptenTouchEvent* e, void* user) {
        BrowserSession& s = of(user);
        const bool captured = s.view_->wantsMouseLook();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged)
                continue;
            DeviceEvent finger;
            finger.finger = t.identifier;
            finger.at = s.onCanvas_(t.clientX, t.clientY);
            glm::vec2& last = s.fingerAt_(t.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
            finger.by = type == EMSCRIPTEN_EVENT_TOUCHSTART ? glm::vec2(0.0f) : finger.at - last;
            last = finger.at;
            DeviceEvent mouse = finger;
            mouse.fromTouch = true;
            mouse.button = MouseButton::left;
            const bool primary = s.primaryFinger_ == t.identifier;
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                finger.type = DeviceEvent::Type::fingerDown;
                mouse.type = DeviceEvent::Type::mouseDown;
                if (s.primaryFinger_ < 0)
                    s.primaryFinger_ = t.identifier;
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                finger.type = DeviceEvent::Type::fingerMove;
                mouse.type = DeviceEvent::Type::mouseMotion;
                break;
            default: // end, cancel
                s.gestured_ = s.gestured_ || type == EMSCRIPTEN_EVENT_TOUCHEND;
                finger.type = DeviceEvent::Type::fingerUp;
                mouse.type = DeviceEvent::Type::mouseUp;
                s.forgetFinger_(t.identifier);
                if (primary)
                    s.primaryFinger_ = -1;
                break;
            }
            s.view_->handle(finger, captured);
            if (s.primaryFinger_ == t.identifier || primary) {
                s.mouseAt_ = mouse.at;
                s.view_->handle(mouse, captured);
            }
        }
        return EM_TRUE;
    }

    // The last place of each finger on the screen, for its motion.
    glm::vec2& fingerAt_(long id, bool down) {
        for (FingerPlace& f : fingers_)
            if (f.id == id)
                return f.at;
        if (down)
            for (FingerPlace& f : fingers_)
                if (f.id < 0) {
                    f.id = id;
                    return f.at;
                }
        static glm::vec2 spare; // more fingers than a hand has: their motion counts from here
        return spare;
    }
    void forgetFinger_(long id) {
        for (FingerPlace& f : fingers_)
            if (f.id == id)
                f.id = -1;
    }

    static EM_BOOL onResize_(int, const EmscriptenUiEvent*, void* user) {
        of(user).resized_ = true;
        return EM_FALSE;
    }

    static EM_BOOL onOrientation_(int, const EmscriptenOrientationChangeEvent*, void* user) {
        of(user).resized_ = true;
        return EM_FALSE;
    }

    static EM_BOOL onFullscreen_(int, const EmscriptenFullscreenChangeEvent*, void* user) {
        of(user).resized_ = true;
        return EM_FALSE;
    }

    // A hidden tab or a phone's screen turned off suspends the game as a minimised window does.
    static EM_BOOL onVisibility_(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        BrowserSession& s = of(user);
        s.view_->setUnseen(e->hidden != 0);
        s.forgetFingers_();
        if (!e->hidden)
            s.last_ = emscripten_get_now(); // the time away is no frame's
        return EM_FALSE;
    }

    // Keys and buttons held while the page lost the focus never report their release.
    static EM_BOOL onFocus_(int type, const EmscriptenFocusEvent*, void* user) {
        BrowserSession& s = of(user);
        DeviceEvent ev;
        ev.type = type == EMSCRIPTEN_EVENT_BLUR ? DeviceEvent::Type::focusLost
                                                : DeviceEvent::Type::focusGained;
        if (type == EMSCRIPTEN_EVENT_BLUR)
            s.forgetFingers_();
        s.view_->handle(ev, false);
        return EM_FALSE;
    }

    void forgetFingers_() {
        for (FingerPlace& f : fingers_)
            f.id = -1;
        primaryFinger_ = -1;
    }

    // Whether the mouse is the view's: locked, or in the level of a page that may not lock it
    // (an embedding frame without the right), where it looks as far as the cursor can go.
    bool mouseLooks_() const { return locked_ || (lockRefused_ && view_->wantsMouseLook()); }

    static EM_BOOL onPointerLockRefused_(int, const void*, void* user) {
        of(user).lockRefused_ = true;
        return EM_FALSE;
    }

    static EM_BOOL onPointerLock_(int, const EmscriptenPointerlockChangeEvent* e, void* user) {
        BrowserSession& s = of(user);
        const bool was = s.locked_;
        s.locked_ = e->isActive != 0;
        if (was && !s.locked_) {
            s.view_->releaseHeld(); // a button held through the lock's end never comes up
            if (!s.unlocking_)
                s.lockLost_ = true;
        }
        if (!s.locked_)
            s.unlocking_ = false;
        return EM_FALSE;
    }

    static constexpr int kPads = 4;
    static constexpr int kPadButtons = 17; // the standard gamepad's
    static constexpr int kPadAxes = 6;     // its four axes and two triggers
    static constexpr double kEscapeWindowMs = 250;
    static PadButton padButtonOf(int index) {
        return index <= 5 || (index >= 8 && index <= 16) ? static_cast<PadButton>(index)
                                                         : PadButton::other;
    }
    struct FingerPlace {
        long id = -1;
        glm::vec2 at{0.0f};
    };

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameView> view_;
    std::unique_ptr<Console> console_;
    std::string answer_;
    int commands_ = 0;
    double last_ = 0;
    glm::vec2 canvasAt_{0.0f}; // the canvas's top left in the window, CSS pixels
    glm::vec2 mouseAt_{0.0f};  // the mouse on the canvas, as last seen
    bool resized_ = true;
    bool readySaid_ = false;
    bool locked_ = false;      // the canvas has the pointer lock: the mouse looks
    bool unlocking_ = false;   // the lock is being given back on the game's wish, not the player's
    bool lockLost_ = false;    // the player ended the lock: Back at the next frame
    bool lockRefused_ = false; // the browser will not lock the pointer for this page
    double lastEscape_ = -1e9;
    bool clickPending_ = false;
    bool gestured_ = false; // the person has pressed, tapped or typed: the page may sound
    bool cursorShown_ = true;
    long primaryFinger_ = -1; // the touch that is also the mouse's left button, or -1
    std::array<FingerPlace, 10> fingers_;
    std::array<PadState, kPads> pads_;
};

// The module's one session, made once the profile's folder has been read in.
std::unique_ptr<BrowserSession> session;
std::string profilePath;
int profileState = 0; // 0 reading, 1 read, 2 started, 3 over

// As soon as the profile's folder is in: the game starts without waiting for a frame.
void startSession() {
    session = std::make_unique<BrowserSession>();
    profileState = 2;
    if (!session->start(profilePath)) {
        session.reset();
        profileState = 3;
        emscripten_cancel_main_loop();
    }
}

void tick() {
    if (profileState != 2)
        return;
    bool going = false;
    try {
        going = session->frame();
    } catch (const std::exception& e) {
        fail(std::string("garrison: ") + e.what());
    }
    if (!going) {
        profileState = 3;
        emscripten_cancel_main_loop();
        session.reset(); // closes the profile; its last store has been sent out already
        EM_ASM({
            if (Module.setStatus)
                Module.setStatus("The game has ended. Reload the page to play again.");
        });
    }
}

} // namespace

} // namespace garrison

extern "C" {

// IDBFS has read the profile's folder in (ok), or could not (the profile then lives in memory
// for this visit). Called from browser_pre.js.
EMSCRIPTEN_KEEPALIVE void garrison_profile_loaded(int ok) {
    (void)ok; // the page's script said why already
    if (garrison::profileState == 0) {
        garrison::profileState = 1;
        garrison::startSession();
    }
}

EMSCRIPTEN_KEEPALIVE int garrison_command(const char* line) {
    using garrison::session;
    return session && session->command(line) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* garrison_command_answer() {
    static const std::string none = "the game is not running";
    return garrison::session ? garrison::session->answer().c_str() : none.c_str();
}

} // extern "C"

int main() {
    using namespace garrison;
    EM_ASM({ specialHTMLTargets["!canvas"] = Module.canvas; });
    registerGame(Registry::global());
    profilePath = defaultProfilePath();
    std::string folder = std::filesystem::path(profilePath).parent_path().string();
    EM_ASM({ Module.garrisonMountProfile(UTF8ToString($0)); }, folder.c_str());
    emscripten_set_main_loop(tick, 0, EM_FALSE);
    return 0;
}

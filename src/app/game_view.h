#pragma once
// The game on a screen, as every front end with one runs it (the desktop window, the browser
// page): the device events through the controls' table and the pointers, the world drawn with
// the touch stick, the screens and the advert over it, and the sound. A front end owns its window
// or canvas and its GL context, turns its events into DeviceEvents for handle(), and runs its
// frames in this order:
//
//   view.handle(event, captured)      for each device event since the last frame
//   view.feedActions(seconds, ...)    the player's actions and the pointer for the next frame
//   view.runFrame(dt)                 whose draw step (the front end's Engine::onDraw) calls draw()
//   view.playSound(dt)
//
// A view that nobody sees (a minimised window, a hidden tab) suspends the game as an advert
// does: setUnseen(true), and the front end then runs suspended frames and draws nothing.
//
// Make it with the front end's GL context current (OpenGL 3.3 core, or WebGL 2) and let it go
// before the context does.
#include <memory>
#include <string>

#include "app/input/controls.h"
#include "app/input/device_event.h"
#include "app/input/pointer.h"
#include "app/screens/ad_overlay.h"
#include "app/screens/font_atlas.h"
#include "app/screens/interface.h"
#include "app/screens/painter.h"
#include "app/sound/sound_mixer.h"
#include "app/world/world_view.h"

namespace garrison {

class Engine;
class Object;
class ScreenPass;

// Where the frame is drawn: the window (or the canvas) in points, which the screens lay out in
// and device events are given in (CSS pixels in a page), and its drawing buffer in pixels.
struct Viewport {
    int pointsWide = 1280, pointsHigh = 720;
    int pixelsWide = 1280, pixelsHigh = 720;
    float pixelsPerPoint() const {
        return pointsWide > 0 ? static_cast<float>(pixelsWide) / static_cast<float>(pointsWide)
                              : 1.0f;
    }
};

class GameView {
public:
    // Throws std::runtime_error when a shader does not build. `sound` opens the mixer (now, or
    // with `soundLater` at openSound()); without a sound device the game plays silent (one log
    // line says so).
    GameView(Engine& engine, const std::string& contentDir, MixerOptions sound,
             bool soundLater = false);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // The size to draw at from now on; the front end sets it when its window or canvas changes.
    void setViewport(const Viewport& v) { viewport_ = v; }
    const Viewport& viewport() const { return viewport_; }

    // --- the frame's steps, in their order -----------------------------------------------

    // One device event: the screens' pointer, the controls' table (Escape and the controller's
    // Start are the device Back key: back()), and the pointer that drags the 3D view.
    // `captured`: the mouse is the view's to look with (relative mode, pointer lock), so its
    // buttons fire, and fingers play rather than drag.
    void handle(const DeviceEvent& ev, bool captured);
    // The player's actions and the pointer's finger, drag and axes for the next frame (`seconds`
    // of real time passed: the right stick turns at a rate). An advert covers the whole screen,
    // as on a phone, and the game takes no input while suspended: what was held is let go.
    void feedActions(double seconds, bool captured);
    // One frame of the game; a key pressed under an advert never reaches the game after it.
    void runFrame(double seconds);
    // The world, the marks over it, the touch stick, the interface and the advert, drawn into
    // the bound framebuffer in one pass of the screens' 2D layer; the pointer's clicks are read
    // here. Nothing while unseen.
    void draw();
    // The game's sound after the frame: held while the game is suspended.
    void playSound(double seconds);

    // --- what the front ends ask and tell -------------------------------------------------

    // The device Back key: an advert on screen takes it (a video counts as skipped), else the
    // game gets Escape in the next frame.
    void back();
    // The level is being played with nothing over it (no popup, no advert): the mouse should be
    // the view's to look with rather than the player's to click with.
    bool wantsMouseLook() const;
    // Lets go of every key, button, stick and finger (the window lost the focus, the mouse was
    // given back): nothing keeps acting.
    void releaseHeld();
    // Nobody sees the view: the game is suspended (Suspension::window), what was held is let
    // go, the sound pauses and nothing is drawn. Seen again, the next frame is an ordinary one.
    void setUnseen(bool unseen);
    bool unseen() const { return unseen_; }
    // Opens the mixer of a view made with `soundLater`, once (a browser's page may make no
    // sound before the person's first gesture, so decoding the clips waits for it too). Voices
    // for what already plays start at the next playSound.
    void openSound();
    bool soundOpened() const { return !soundOptions_; }
    // The nearest thing drawn under a point of the viewport (points from the top left) in the
    // last frame, for the pointer to drag; none when nothing is there.
    Object* pick(glm::vec2 at) const;

    Engine& engine() { return engine_; }
    WorldView& world() { return *world_; }
    const WorldView& world() const { return *world_; }
    const Interface& interface() const { return interface_; }
    const AdOverlay& adverts() const { return adverts_; }
    Controls& controls() { return controls_; }
    ScreenPointer& screenPointer() { return screenPointer_; }
    const FontAtlas& fonts() const { return fonts_; }
    SoundMixer* mixer() { return mixer_.get(); } // null: no sound device

private:
    Engine& engine_;
    Viewport viewport_;
    std::unique_ptr<WorldView> world_;
    std::unique_ptr<ScreenPass> screens_; // the screens' GL objects
    std::unique_ptr<SoundMixer> mixer_;
    std::unique_ptr<MixerOptions> soundOptions_; // until openSound()
    Interface interface_;
    AdOverlay adverts_;
    FontAtlas fonts_;
    Painter painter_;
    ScreenPointer screenPointer_;
    Pointer pointer_;
    Controls controls_;
    bool unseen_ = false;
    bool fontNoticeShown_ = false;
};

} // namespace garrison

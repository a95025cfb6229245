#pragma once
// A PC shooter's controls for the kit's player, from the keyboard, the mouse, a game controller
// (SDL's game-controller interface) and touch (SDL's finger events):
//
//   walk     W A S D or the arrows, the left stick, a virtual stick on the screen's left part
//   look     the mouse while it is captured, the right stick, a finger on the screen's right part
//   fire     the left button, Space, the right trigger; held, an automatic weapon keeps firing
//   reload   R, the controller's X
//   weapons  1-9 take the n-th owned weapon; the wheel and the shoulder buttons step through
//            them all, in slot order
//   Back     Escape, the controller's Start (the window sends both to the game as Escape)
//
// Events are collected as they come; `look` adds the view's turn to the next frame's input as
// the one moving finger the kit looks with, and `act` (a frame hook, after the clocks) walks,
// fires, reloads and changes weapons with this frame's game delta, so a frozen level stays put.
#include <functional>

#include <SDL.h>

#include <glm/glm.hpp>

namespace garrison {

class Engine;
class ProfileStore;
struct InputFrame;

inline constexpr float kWalkSpeed = 4.0f;        // metres per second of game time
inline constexpr float kMouseLookScale = 0.5f;   // finger pixels per mouse count, at sensitivity 1
inline constexpr float kStickLookRate = 900.0f;  // finger pixels per second at full right stick
inline constexpr float kStickDeadZone = 0.22f;   // of a stick's travel
inline constexpr float kTouchStickRadius = 90.0f; // window pixels of the virtual stick's travel

class Controls {
public:
    // What a finger lands on, at a point in window points: the interface decides.
    enum class Under { nothing, control, fireControl };
    std::function<Under(glm::vec2 at)> under;

    // `captured`: the mouse is the view's (the level is being played, no popup). `width` and
    // `height`: the window in points, for the touch areas. A finger on an on-screen control is
    // the control's (a click); one held on the fire control keeps an automatic weapon firing. True when the event was a Back press
    // (Escape or Start) that the window should give the game.
    bool handle(const SDL_Event& ev, bool captured, int width, int height);
    // Adds the view's turn since the last call to `next`; `seconds` of real time passed (the
    // right stick turns at a rate).
    void look(InputFrame& next, const ProfileStore& profile, double seconds, int height);
    // Walks, fires, reloads and changes weapons: the frame hook, with this frame's game delta.
    void act(Engine& engine, double gameDelta);
    // Outside the level a controller works the interface as a mouse: the left stick moves the
    // pointer (by warping the window's cursor) and A clicks where it points.
    void steerPointer(SDL_Window* window, double seconds);
    // Lets go of every key, button, stick and finger and forgets presses not acted on yet (the
    // window lost the focus, a popup opened, the game is suspended): nothing keeps acting.
    void release();
    // The virtual stick while a finger holds it, for the interface to draw: where the finger
    // went down and where it is now, in window points.
    bool touchStickHeld() const { return stickDown_; }
    glm::vec2 touchStickOrigin() const { return stickOrigin_; }
    glm::vec2 touchStickAt() const { return stickAt_; }
    // Whether the fire control is held, for tests.
    bool fireHeld() const { return fireKey_ || fireButton_ || fireTrigger_ || fireFinger_; }

private:
    glm::vec2 walk_() const;

    bool forward_ = false, back_ = false, left_ = false, right_ = false;
    bool fireKey_ = false, fireButton_ = false, fireTrigger_ = false, fireFinger_ = false;
    bool captured_ = false; // as the last event saw it
    bool firePressed_ = false; // a press since the last act: fires once even when released
    bool reload_ = false;
    int takeOwned_ = 0;   // 1-9: the n-th owned weapon, 0 none
    int weaponSteps_ = 0; // + next, - previous
    double cooldown_ = 0; // game seconds until an automatic weapon's next round
    glm::vec2 mouseLook_{0.0f}; // mouse counts (x right, y down)
    glm::vec2 fingerLook_{0.0f}; // finger pixels (x right, y down)
    glm::vec2 leftStick_{0.0f}, rightStick_{0.0f};
    // touch: the finger on the virtual stick, and the finger looking
    SDL_FingerID stickFinger_ = -1, lookFinger_ = -1, fireFingerId_ = -1;
    bool stickDown_ = false, lookDown_ = false;
    glm::vec2 stickOrigin_{0.0f}, stickAt_{0.0f};
};

} // namespace garrison

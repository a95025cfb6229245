#pragma once
// A PC shooter's controls for the kit's player, from the keyboard, the mouse, a game controller
// and touch, as any front end reports them (DeviceEvent, device_event.h). The front end only
// maps device events to the player's actions of the runtime's input frame, through one table
// (kBindings in controls.cpp, shown in docs/desktop.md); the kit applies them at game time:
//
//   walk     W A S D or the arrows, the left stick, a virtual stick on the screen's left part
//   look     the mouse while it is captured, the right stick, a finger on the screen's right part
//   fire     the left button, Space, the right trigger, a finger on the fire control; held, an
//            automatic weapon keeps firing
//   reload   R, the controller's X
//   weapons  1-9 take the n-th owned weapon; the wheel and the shoulder buttons (and Y) step
//            through them all, in slot order
//   heal     H, the health-pack control's key
//   Back     Escape, the controller's Start (the window sends both to the game as Escape)
//
// Events are collected as they come; `fill` adds them to the next frame's actions: what was
// pressed since the last fill, the view's turn, and the held state (walk axis, fire) when it
// changed, so the console's own held actions in a scripted window are not undone by a device
// nobody touches. It also reports the kind of device the player used last (the input frame's
// `lastDevice`, which shows or hides the touch controls) whenever a device spoke since the last
// fill; a stick resting inside its dead zone, or a pointer motion that moved nothing, does not
// count.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "app/input/device_event.h"

namespace garrison {

class ProfileStore;
struct InputFrame;

inline constexpr float kMouseLookScale = 0.5f;    // finger pixels per mouse count, at sensitivity 1
inline constexpr float kStickLookRate = 900.0f;   // finger pixels per second at full right stick
inline constexpr float kStickDeadZone = 0.22f;    // of a stick's travel
inline constexpr float kTouchStickRadius = 90.0f; // window points of the virtual stick's travel
inline constexpr float kTouchStickPart = 0.4f;    // of the width from the left: the stick's part
inline constexpr float kTriggerDown = 0.5f;       // of a trigger's travel (0 to 1)

// Where a device event lands, for the table.
enum class Device { key, mouseButton, wheel, controllerButton, controllerAxis, finger };

// What the table maps a device event to. Walk and look are axes (keys push the walk axis by
// one); the rest are the player's actions, or Back and a click for the window.
enum class Control {
    // held keys, pushing the walk axis
    walkForward,
    walkBack,
    walkLeft,
    walkRight,
    // sticks
    walkX,
    walkY,
    lookX,
    lookY,
    // finger areas
    walkStick,
    lookFinger,
    // the player's actions
    fire,
    reload,
    takeOwned,
    nextWeapon,
    previousWeapon,
    useHealthPack,
    // the window's
    back,         // the device Back key
    pointerClick, // outside the level, a click where the pointer is
};

// Where on the screen a finger can land (Device::finger codes): the interface decides
// what is under it.
enum class FingerArea { nothing, control, fireControl, leftPart, rightPart };

struct Binding {
    Device device;
    int code; // DeviceKey, MouseButton, wheel direction (+1 away, -1 towards), PadButton, PadAxis
              // or FingerArea
    Control control;
    int value = 0; // takeOwned: which owned weapon, from 1
};

class Controls {
public:
    // What a finger lands on, at a point in window points: nothing, a control or the fire
    // control (the interface decides; the stick's and the look's parts are the table's).
    std::function<FingerArea(glm::vec2 at)> under;
    // Outside the level the controller's A clicks where the pointer is: the front end makes
    // that click (a press and a release at its pointer, as its mouse would). Unset: A does
    // nothing there.
    std::function<void()> click;

    // `captured`: the mouse is the view's (the level is being played, no popup). `width` and
    // `height`: the window in points, for the touch areas. A finger on an on-screen control is
    // the control's (a click); one held on the fire control holds fire. True when the event was
    // a Back press (Escape or Start) that the window should give the game.
    bool handle(const DeviceEvent& ev, bool captured, int width, int height);
    // Adds what the devices asked since the last call to `next`; `seconds` of real time passed
    // (the right stick turns at a rate). Outside the level the right stick drags the view as
    // a finger would (the garage's turntable).
    // `captured` as for handle.
    void fill(InputFrame& next, const ProfileStore& profile, double seconds, int height,
              bool captured);
    // Outside the level a controller works the interface as a mouse: the left stick moves the
    // pointer and A clicks where it points (`click`). Given where the pointer is and the
    // window's size (points), the place to move it to after `seconds`, in whole points within
    // the window, when the stick moves it; the front end warps its cursor there.
    std::optional<glm::ivec2> steerPointer(glm::ivec2 pointer, glm::ivec2 window,
                                           double seconds) const;
    // Lets go of every key, button, stick and finger and forgets presses not acted on yet (the
    // window lost the focus, a popup opened, the game is suspended): nothing keeps acting.
    void release();
    // The virtual stick while a finger holds it, for the interface to draw: where the finger
    // went down and where it is now, in window points.
    bool touchStickHeld() const { return stickDown_; }
    glm::vec2 touchStickOrigin() const { return stickOrigin_; }
    glm::vec2 touchStickAt() const { return stickAt_; }
    // Whether any fire control is held.
    bool fireHeld() const;
    // The kind of device of the last event that counted as the player's input; none before any.
    InputDevice lastDevice() const { return lastDevice_; }

private:
    static constexpr size_t kMaxBindings = 64;
    void press_(const Binding& b);
    void hold_(size_t binding, bool down);
    bool held_(Control c) const;
    glm::vec2 walk_() const;

    std::array<bool, kMaxBindings> down_{}; // per binding of the table: held now
    bool captured_ = false;                 // as the last event saw it
    InputDevice lastDevice_ = InputDevice::none;
    bool deviceSpoke_ = false; // an event counted since the last fill
    // presses since the last fill
    bool firePressed_ = false, reload_ = false, heal_ = false;
    int takeOwned_ = 0;   // 1-9: the n-th owned weapon, 0 none
    int weaponSteps_ = 0; // + next, - previous
    // the held state as last given to the game
    glm::vec2 sentWalk_{0.0f};
    bool sentFire_ = false;
    glm::vec2 mouseLook_{0.0f};  // mouse counts (x right, y down)
    glm::vec2 fingerLook_{0.0f}; // finger pixels (x right, y down)
    glm::vec2 leftStick_{0.0f}, rightStick_{0.0f};
    // touch: the finger on the virtual stick, the finger looking, the finger on the fire control
    int64_t stickFinger_ = -1, lookFinger_ = -1, fireFingerId_ = -1;
    bool stickDown_ = false, lookDown_ = false;
    glm::vec2 stickOrigin_{0.0f}, stickAt_{0.0f};
};

} // namespace garrison

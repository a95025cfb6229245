#pragma once
// One event from the player's devices, in the game's own terms, for every front end: the desktop
// window maps SDL's events onto it (src/app/desktop/input/sdl_events.cpp), a browser page maps
// the html5 ones, and Controls, Pointer and the screens' pointer read only this. Nothing here
// knows a windowing library.
//
// Units and directions, whatever the device:
//   - positions (`at`) are window points (CSS pixels in a page, SDL's window coordinates on the
//     desktop) from the window's top left, x right, y down;
//   - relative motion (`by`) is in the same points since the previous event of that pointer or
//     finger (a mouse in pointer lock: movementX/Y, SDL's xrel/yrel);
//   - the wheel is in notches, positive away from the player (SDL's wheel.y with its flipped
//     direction undone; a page's WheelEvent gives the opposite sign: -sign(deltaY), one notch a
//     step whatever deltaMode says);
//   - a stick axis runs from -1 to 1 with x right and y down (SDL's value / 32767; the standard
//     gamepad's axes[] as they are), a trigger from 0 to 1 (SDL's value / 32767; the standard
//     gamepad's buttons[6] and buttons[7] `.value`, sent as PadAxis::leftTrigger and rightTrigger
//     and never as buttons).
//
// How a page maps its events (the standard gamepad of the Gamepad API has no events: the page
// polls navigator.getGamepads() once a frame and sends a change of a button's `pressed` as
// padButtonDown/Up and a change of an axis as padAxis):
//   keydown / keyup          keyDown / keyUp, `key` from KeyboardEvent.code (keyFromCode),
//                            `repeat` from .repeat, `modifiers` from altKey/shiftKey/ctrlKey
//   mousedown / mouseup      mouseDown / mouseUp, `button` from MouseEvent.button (0 left,
//                            1 middle, 2 right), `at` from clientX/Y
//   mousemove                mouseMotion, `at` from clientX/Y, `by` from movementX/Y
//   wheel                    wheel, `wheel` as above
//   touchstart/move/end      fingerDown / fingerMove / fingerUp, one event per changed touch,
//   (and touchcancel: up)    `finger` from Touch.identifier, `at` from clientX/Y, `by` the
//                            change since its last event
//   mouseleave, blur         pointerLeft, focusLost; focus: focusGained
// Under emscripten's html5.h the same fields are EmscriptenKeyboardEvent.code/.repeat/.altKey,
// EmscriptenMouseEvent.button/.clientX/.movementX, EmscriptenWheelEvent.deltaY,
// EmscriptenTouchEvent.touches[i] (.identifier, .isChanged, .clientX) and, polled through
// emscripten_get_gamepad_status, EmscriptenGamepadEvent.digitalButton[] (analogButton[6] and [7]
// for the triggers) and .axis[0] to [3], for a pad whose .mapping is "standard".
// The screens click from mouse events only (feedScreenPointer). A platform that also turns
// touches into mouse events (SDL does) sends those with `fromTouch` set: the screens take them as
// clicks, Controls leaves them to the finger events. A page that cancels the browser's own
// compatibility mouse events makes them itself for its first finger: mouseDown, mouseMotion and
// mouseUp with the left button, `fromTouch` set, beside the finger events.
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/input.h"

namespace garrison {

// The keys the game binds and the window uses, by their place on a US keyboard.
enum class DeviceKey : uint8_t {
    unknown,
    // letters
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    // the digits of the main row
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    up,
    down,
    left,
    right,
    space,
    escape,
    enter,
    tab,
    backspace,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The key a page's KeyboardEvent.code names ("KeyW", "Digit1", "ArrowUp", "Space", "Escape",
// "Enter", "NumpadEnter", "F11", ...); unknown for any other.
DeviceKey keyFromCode(std::string_view code);

// Held modifiers, or-ed into DeviceEvent::modifiers.
inline constexpr uint8_t kModShift = 1;
inline constexpr uint8_t kModCtrl = 2;
inline constexpr uint8_t kModAlt = 4;

enum class MouseButton : uint8_t { left, middle, right, other };

// A game controller in one layout: the standard gamepad's button indices (W3C Gamepad API,
// "standard" mapping), which SDL's game controller buttons map onto one for one. Positions are
// an Xbox pad's: a the bottom face button, b the right, x the left, y the top. Indices 6 and 7
// (the triggers) are analogue here: PadAxis.
enum class PadButton : uint8_t {
    a = 0,
    b = 1,
    x = 2,
    y = 3,
    leftShoulder = 4,
    rightShoulder = 5,
    back = 8,
    start = 9,
    leftStick = 10,
    rightStick = 11,
    dpadUp = 12,
    dpadDown = 13,
    dpadLeft = 14,
    dpadRight = 15,
    guide = 16,
    other = 255,
};

// The standard gamepad's axes[0] to [3], then its two triggers.
enum class PadAxis : uint8_t {
    leftX = 0,
    leftY = 1,
    rightX = 2,
    rightY = 3,
    leftTrigger,
    rightTrigger
};

struct DeviceEvent {
    enum class Type : uint8_t {
        none,
        keyDown,
        keyUp,
        mouseDown,
        mouseUp,
        mouseMotion,
        wheel,
        padButtonDown,
        padButtonUp,
        padAxis,
        fingerDown,
        fingerMove,
        fingerUp,
        pointerLeft, // the mouse left the window
        focusLost,   // the window lost the keyboard's focus (a held key's release never comes)
        focusGained,
    };
    Type type = Type::none;
    // keys
    DeviceKey key = DeviceKey::unknown;
    bool repeat = false;   // a held key's repeat, not a new press
    uint8_t modifiers = 0; // kModShift | kModCtrl | kModAlt
    // mouse and fingers
    MouseButton button = MouseButton::left;
    glm::vec2 at{0.0f};     // window points from the top left
    glm::vec2 by{0.0f};     // motion in points since the last event
    bool fromTouch = false; // a mouse event the platform made from a finger
    float wheel = 0;        // notches, + away from the player
    int64_t finger = 0;     // the finger's id while it touches
    // controller
    PadButton padButton = PadButton::other;
    PadAxis padAxis = PadAxis::leftX;
    float axisValue = 0; // sticks -1 to 1 (y down), triggers 0 to 1
};

// The kind of device an event came from (a mouse event made from a touch is a finger's), none
// for the window's own (pointerLeft, focus).
InputDevice kindOf(const DeviceEvent& ev);

} // namespace garrison

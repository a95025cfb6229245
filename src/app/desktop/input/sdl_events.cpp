/*
 * Translates SDL's events into the program's own DeviceEvent, so that code reading those needs no
 * SDL constants. deviceEventOf switches on the event's type and uses the small mapping functions
 * for buttons, axes, modifiers and keys. Unlisted buttons and keys still produce an event, marked
 * other or unknown, while unlisted axes, window events and event types produce none. Nothing is
 * remembered between calls, so each result depends only on the event and the window size passed
 * in.
 */
#include "app/desktop/input/sdl_events.h"

#include <algorithm>

namespace garrison {

namespace {

MouseButton buttonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MouseButton::left;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::middle;
    case SDL_BUTTON_RIGHT:
        return MouseButton::right;
    default:
        return MouseButton::other;
    }
}

PadButton padButtonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::leftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::rightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::leftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::rightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::dpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::dpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::dpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::dpadRight;
    default:
        return PadButton::other;
    }
}

// Has no catch-all value, unlike the buttons: an axis outside these six gives nullopt, and
// deviceEventOf then drops the whole event.
std::optional<PadAxis> padAxisOf(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::leftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::leftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::rightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::rightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return PadAxis::leftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return PadAxis::rightTrigger;
    default:
        return std::nullopt;
    }
}

// SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and right key, so the sides are not
// told apart. Other modifiers, such as Caps Lock, are ignored.
uint8_t modifiersOf(Uint16 mod) {
    uint8_t m = 0;
    if (mod & KMOD_SHIFT)
        m |= kModShift;
    if (mod & KMOD_CTRL)
        m |= kModCtrl;
    if (mod & KMOD_ALT)
        m |= kModAlt;
    return m;
}

} // namespace

// Works on keycodes, which follow the keyboard layout, not on physical positions. The three ranges
// are mapped by offset, so DeviceKey has to keep a to z, digit0 to digit9 and f1 to f12
// consecutive and in order: SDLK_c is SDLK_a + 2 and becomes the second enumerator after a.
// Reordering them would silently swap keys.
DeviceKey keyOf(SDL_Keycode key) {
    using enum DeviceKey;
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<DeviceKey>(static_cast<int>(a) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<DeviceKey>(static_cast<int>(digit0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<DeviceKey>(static_cast<int>(f1) + (key - SDLK_F1));
    switch (key) {
    case SDLK_UP:
        return up;
    case SDLK_DOWN:
        return down;
    case SDLK_LEFT:
        return left;
    case SDLK_RIGHT:
        return right;
    case SDLK_SPACE:
        return space;
    case SDLK_ESCAPE:
        return escape;
    // Both Enter keys become one here; the keypad's digits have keycodes of their own and end up
    // as unknown.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return enter;
    case SDLK_TAB:
        return tab;
    case SDLK_BACKSPACE:
        return backspace;
    default:
        return unknown;
    }
}

// Gives nullopt for an event with no counterpart, so the caller has to test the result. The size
// is the window's in points and matters only to finger events.
std::optional<DeviceEvent> deviceEventOf(const SDL_Event& ev, int pointsWide, int pointsHigh) {
    using Type = DeviceEvent::Type;
    // Each case sets just the fields its type uses; the others keep their initial values.
    DeviceEvent d;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        d.type = ev.type == SDL_KEYDOWN ? Type::keyDown : Type::keyUp;
        d.key = keyOf(ev.key.keysym.sym);
        // SDL sends further key-down events while a key is held. They are passed on with this
        // flag, leaving the reader to tell a fresh press from a repeat.
        d.repeat = ev.key.repeat != 0;
        d.modifiers = modifiersOf(ev.key.keysym.mod);
        return d;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        d.type = ev.type == SDL_MOUSEBUTTONDOWN ? Type::mouseDown : Type::mouseUp;
        d.button = buttonOf(ev.button.button);
        d.at = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
        // SDL can synthesize mouse events from touches, and marks them with this device id.
        // Keeping the mark lets a reader avoid handling one touch twice, as a finger and as a
        // mouse.
        d.fromTouch = ev.button.which == SDL_TOUCH_MOUSEID;
        return d;
    case SDL_MOUSEMOTION:
        d.type = Type::mouseMotion;
        d.at = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
        d.by = {static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)};
        d.fromTouch = ev.motion.which == SDL_TOUCH_MOUSEID;
        return d;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its values negated, so they are turned back: a flipped -1
        // becomes 1, and positive always means away from the user.
        int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        d.type = Type::wheel;
        d.wheel = static_cast<float>(y);
        d.fromTouch = ev.wheel.which == SDL_TOUCH_MOUSEID;
        return d;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        d.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? Type::padButtonDown : Type::padButtonUp;
        d.padButton = padButtonOf(ev.cbutton.button);
        return d;
    case SDL_CONTROLLERAXISMOTION: {
        std::optional<PadAxis> axis = padAxisOf(ev.caxis.axis);
        if (!axis)
            return std::nullopt;
        d.type = Type::padAxis;
        d.padAxis = *axis;
        // SDL's -32768 reads as a full -1, as its 32767 is a full 1
        d.axisValue = std::max(-1.0f, static_cast<float>(ev.caxis.value) / 32767.0f);
        return d;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        d.type = ev.type == SDL_FINGERDOWN     ? Type::fingerDown
                 : ev.type == SDL_FINGERMOTION ? Type::fingerMove
                                               : Type::fingerUp;
        // The id stays the same from a finger's down to its up, which keeps simultaneous touches
        // apart.
        d.finger = static_cast<int64_t>(ev.tfinger.fingerId);
        // SDL gives finger positions and movements as fractions of the window, while mouse events
        // are already in points. Scaling brings both to one unit: x 0.25 in a window 1280 points
        // wide becomes 320.
        glm::vec2 size(static_cast<float>(pointsWide), static_cast<float>(pointsHigh));
        d.at = glm::vec2(ev.tfinger.x, ev.tfinger.y) * size;
        d.by = glm::vec2(ev.tfinger.dx, ev.tfinger.dy) * size;
        return d;
    }
    // Window events carry their kind in a second field. Only the pointer leaving and the focus
    // changing are translated; resizing, closing and the rest give nullopt.
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
            d.type = Type::pointerLeft;
            return d;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            d.type = Type::focusLost;
            return d;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            d.type = Type::focusGained;
            return d;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace garrison

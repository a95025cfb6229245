/*
 * Names keys from a browser's code strings and sorts events by the kind of device behind them.
 * Both functions are stateless: a front end can call the first while building an event, and
 * Controls::handle calls the second on each event to track the device used last.
 */
#include "app/input/device_event.h"

#include <array>

namespace garrison {

DeviceKey keyFromCode(std::string_view code) {
    using enum DeviceKey;
    // The offset relies on DeviceKey listing a to z without gaps: "KeyC" is a + 2.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<DeviceKey>(static_cast<int>(a) + (code[3] - 'A'));
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<DeviceKey>(static_cast<int>(digit0) + (code[5] - '0'));
    // At most two digits follow the F, so n stays below 100.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9')
                return unknown;
            n = n * 10 + (c - '0');
        }
        // "F11" gives f1 + 10; "F0" and "F13" fall through to unknown.
        if (n >= 1 && n <= 12)
            return static_cast<DeviceKey>(static_cast<int>(f1) + n - 1);
        return unknown;
    }
    struct Named {
        std::string_view code;
        DeviceKey key;
    };
    static constexpr std::array<Named, 10> kNamed{{
        {"ArrowUp", up},
        {"ArrowDown", down},
        {"ArrowLeft", left},
        {"ArrowRight", right},
        {"Space", space},
        {"Escape", escape},
        {"Enter", enter},
        {"NumpadEnter", enter},
        {"Tab", tab},
        {"Backspace", backspace},
    }};
    for (const Named& n : kNamed)
        if (n.code == code)
            return n.key;
    return unknown;
}

InputDevice kindOf(const DeviceEvent& ev) {
    using enum DeviceEvent::Type;
    switch (ev.type) {
    case keyDown:
    case keyUp:
        return InputDevice::keyboard;
    case mouseDown:
    case mouseUp:
    case mouseMotion:
    case wheel:
        // A touch's mouse copy counts as the finger, so one tap doesn't flip the last device to
        // mouse.
        return ev.fromTouch ? InputDevice::finger : InputDevice::mouse;
    case padButtonDown:
    case padButtonUp:
    case padAxis:
        return InputDevice::controller;
    case fingerDown:
    case fingerMove:
    case fingerUp:
        return InputDevice::finger;
    default:
        // Controls::handle skips none, so a focus change leaves the last device as it was.
        return InputDevice::none;
    }
}

} // namespace garrison

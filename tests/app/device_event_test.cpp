// A page's key names as our keys, and which device an event came from.
#include <gtest/gtest.h>

#include "app/input/device_event.h"

namespace garrison {
namespace {

// A code must match whole and in its exact case: "KeyA" is a key, but "Keya" and "KeyAB" give
// unknown. Function keys run from F1 to F12, so F0 and F13 fall just outside. The keypad's Enter
// shares the enter key, while Numpad1 does not stand in for digit1.
TEST(DeviceEvent, a_pages_key_codes_name_our_keys) {
    struct Case {
        const char* code;
        DeviceKey key;
    } cases[] = {
        {"KeyA", DeviceKey::a},
        {"KeyZ", DeviceKey::z},
        {"Digit0", DeviceKey::digit0},
        {"Digit9", DeviceKey::digit9},
        {"ArrowLeft", DeviceKey::left},
        {"Space", DeviceKey::space},
        {"Escape", DeviceKey::escape},
        {"NumpadEnter", DeviceKey::enter},
        {"F1", DeviceKey::f1},
        {"F12", DeviceKey::f12},
        {"Backspace", DeviceKey::backspace},
        // not ours, or not a key at all
        {"F13", DeviceKey::unknown},
        {"F0", DeviceKey::unknown},
        {"Fx", DeviceKey::unknown},
        {"F", DeviceKey::unknown},
        {"Keya", DeviceKey::unknown},
        {"KeyAB", DeviceKey::unknown},
        {"Numpad1", DeviceKey::unknown},
        {"", DeviceKey::unknown},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the comparison below shows only the two keys.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keyFromCode(c.code), c.key);
    }
}

TEST(DeviceEvent, the_kind_of_device_follows_the_event) {
    using Type = DeviceEvent::Type;
    struct Case {
        Type type;
        // Outranks the type: a mouseDown with this set counts as a finger, not a mouse.
        bool fromTouch;
        InputDevice kind;
    } cases[] = {
        {Type::keyUp, false, InputDevice::keyboard},
        {Type::mouseMotion, false, InputDevice::mouse},
        {Type::mouseDown, true, InputDevice::finger}, // the platform's copy of a touch
        {Type::padAxis, false, InputDevice::controller},
        {Type::fingerDown, false, InputDevice::finger},
        {Type::focusLost, false, InputDevice::none},
    };
    for (const Case& c : cases) {
        // A fresh event for each row, so nothing set for one carries into the next.
        DeviceEvent e;
        e.type = c.type;
        e.fromTouch = c.fromTouch;
        EXPECT_EQ(kindOf(e), c.kind) << static_cast<int>(c.type);
    }
}

} // namespace
} // namespace garrison

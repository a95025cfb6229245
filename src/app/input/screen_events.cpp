#include "app/input/screen_events.h"

namespace garrison {

void feedScreenPointer(ScreenPointer& p, const DeviceEvent& ev) {
    using Type = DeviceEvent::Type;
    switch (ev.type) {
    case Type::mouseMotion:
        p.at = ev.at;
        break;
    case Type::mouseDown:
        if (ev.button == MouseButton::left) {
            p.at = ev.at;
            p.down = p.pressed = true;
        }
        break;
    case Type::mouseUp:
        if (ev.button == MouseButton::left) {
            p.at = ev.at;
            p.down = false;
            p.released = true;
        }
        break;
    // the pointer left the window, or the window lost the focus with the button held
    case Type::pointerLeft:
        p.at = {-1e6f, -1e6f};
        break;
    case Type::focusLost:
        p.down = false;
        break;
    default:
        break;
    }
}

} // namespace garrison

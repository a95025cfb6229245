#pragma once
// The mouse's events as the screens read them: where it is in points and the left button's
// presses and releases, kept until the next frame is drawn (clearEdges after it), so a click
// quicker than a frame still counts. A mouse event made from a finger clicks as well.
#include "app/input/device_event.h"
#include "app/screens/interface.h"

namespace garrison {

void feedScreenPointer(ScreenPointer& pointer, const DeviceEvent& ev);
// After a frame drew the screens: the presses and releases were read.
inline void clearEdges(ScreenPointer& pointer) {
    pointer.pressed = pointer.released = false;
}

} // namespace garrison

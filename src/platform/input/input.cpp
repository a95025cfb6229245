/*
 * Hands the input gathered for the next frame to the current one and readies an empty frame that
 * keeps what is held.
 */
#include "platform/input/input.h"

namespace garrison {

float Input::axis(std::string_view name) const {
    if (name == "Mouse X")
        return now_.mouseX;
    if (name == "Mouse Scroll Wheel")
        return now_.scrollWheel;
    return 0.0f;
}

void Input::beginFrame() {
    // After the swap next_ holds the older frame, so each field must be reset or carried over
    // below.
    std::swap(now_, next_);
    next_.actions = PlayerActions{};
    next_.actions.move = now_.actions.move;
    next_.actions.fireHeld = now_.actions.fireHeld;
    next_.lastDevice = now_.lastDevice;
    next_.keysDown = {};
    next_.touches.clear();
    next_.mouseX = 0;
    next_.scrollWheel = 0;
    next_.dragged.reset();
    next_.taps.clear();
    next_.pressedOps.clear();
    next_.slides.clear();
}

void Input::dropNext() {
    beginFrame();
    next_.actions = PlayerActions{};
}

} // namespace garrison

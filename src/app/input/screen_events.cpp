#include "app/input/screen_events.h"

namespace garrison {

void feedScreenPointer(ScreenPointer& p, const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        p.at = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
            p.at = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            p.down = p.pressed = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) {
            p.at = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            p.down = false;
            p.released = true;
        }
        break;
    case SDL_WINDOWEVENT:
        // the pointer left the window, or the window lost the focus with the button held
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE)
            p.at = {-1e6f, -1e6f};
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            p.down = false;
        break;
    default:
        break;
    }
}

} // namespace garrison

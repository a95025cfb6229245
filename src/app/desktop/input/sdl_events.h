#pragma once
// SDL's events in the game's own terms: the one place the desktop turns an SDL_Event into the
// DeviceEvent every front end feeds the controls and the screens with.
#include <SDL.h>

#include <optional>

#include "app/input/device_event.h"

namespace garrison {

// The device event an SDL event is, or none for the events no device makes (quit, a controller
// plugged in, the window's other changes). `pointsWide` and `pointsHigh`: the window in points,
// for the fingers, which SDL reports from 0 to 1 of the window.
std::optional<DeviceEvent> deviceEventOf(const SDL_Event& ev, int pointsWide, int pointsHigh);

// Our key for an SDL key code; DeviceKey::unknown for a key the game does not know.
DeviceKey keyOf(SDL_Keycode key);

} // namespace garrison

#pragma once
#include "platform/core/registry.h"

namespace garrison {

// Every component type of the runtime and the game, area by area, each area's list kept next to
// its code; the areas set their hooks as they register. Called once at start-up, before a scene
// is opened (again is harmless).
void registerGame(Registry& r);

} // namespace garrison

#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The runtime's own component types (labels, sliders, audio, physics, effects, the kit).
void registerPlatform(Registry& r);
} // namespace garrison

#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The component types of the area (the main menu, the garage and its view), and the hooks through
// which lower layers reach it.
void registerMenuArea(Registry& r);
} // namespace garrison

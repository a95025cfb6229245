#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The component types of the profile area (the splash).
void registerProfileArea(Registry& r);
} // namespace garrison

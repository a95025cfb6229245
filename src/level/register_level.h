#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The component types of the area (the level's controller, outcomes, waves, props and effects; the
// kit's hooks), and the hooks through which lower layers reach it.
void registerLevelArea(Registry& r);
} // namespace garrison

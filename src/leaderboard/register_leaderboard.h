#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The component types of the area (the leaderboard client), and the hooks through which lower
// layers reach it.
void registerLeaderboardArea(Registry& r);
} // namespace garrison

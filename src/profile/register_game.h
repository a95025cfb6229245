#pragma once
#include "platform/core/registry.h"

namespace garrison {

// Every component type of the game, area by area. Each area keeps its own list next to its code.
void registerGame(Registry& r);

void registerProfileArea(Registry& r);
void registerMenuArea(Registry& r);
void registerLevelArea(Registry& r);
void registerAdsArea(Registry& r);
void registerLeaderboardArea(Registry& r);

} // namespace garrison

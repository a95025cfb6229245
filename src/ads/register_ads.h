#pragma once
#include "platform/core/registry.h"

namespace garrison {
// The component types of the area (the ad sequencer and the ad trigger), and the hooks through
// which lower layers reach it.
void registerAdsArea(Registry& r);
} // namespace garrison

/*
 * Fills a registry with the platform's component types and then those of each game area, so one
 * call makes them all known.
 */
#include "profile/register_game.h"

#include "platform/core/codecs.h"
#include "platform/engine/register_platform.h"
#include "profile/splash.h"

namespace garrison {

void registerGame(Registry& r) {
    registerPlatform(r);
    registerProfileArea(r);
    registerMenuArea(r);
    registerLevelArea(r);
    registerAdsArea(r);
    registerLeaderboardArea(r);
}

void registerProfileArea(Registry& r) { r.add<Splash>("Splash"); }

} // namespace garrison

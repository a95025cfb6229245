/*
 * Fills the registry through one register function per area, the platform first, then profile,
 * menu, level, ads and leaderboard.
 */
#include "game/register_game.h"

#include "ads/register_ads.h"
#include "leaderboard/register_leaderboard.h"
#include "level/register_level.h"
#include "menu/register_menu.h"
#include "platform/engine/register_platform.h"
#include "profile/register_profile.h"

namespace garrison {

void registerGame(Registry& r) {
    registerPlatform(r);
    registerProfileArea(r);
    registerMenuArea(r);
    registerLevelArea(r);
    registerAdsArea(r);
    registerLeaderboardArea(r);
}

} // namespace garrison

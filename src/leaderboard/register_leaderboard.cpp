/*
 * Puts the client and its screen into the registry under the names given here, and hands the
 * "leaderboard" part of the settings to the client.
 */
#include "leaderboard/register_leaderboard.h"

#include "leaderboard/leaderboard.h"
#include "leaderboard/leaderboard_screen.h"
#include "platform/core/codecs.h"
#include "platform/core/registry.h"

namespace garrison {

void registerLeaderboardArea(Registry& r) {
    r.add<Leaderboard>("Leaderboard");
    r.add<LeaderboardScreen>("LeaderboardScreen");
    r.settingsSection("leaderboard", [](const Json& settings, const std::string& file) {
        Leaderboard::fromSettings(settings, file);
    });
}

} // namespace garrison

#include "profile/register_game.h"

#include "leaderboard/leaderboard.h"
#include "platform/core/codecs.h"
#include "platform/core/registry.h"

namespace garrison {

void registerLeaderboardArea(Registry& r) { r.add<Leaderboard>("Leaderboard"); }

} // namespace garrison

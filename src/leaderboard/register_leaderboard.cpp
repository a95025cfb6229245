#include "leaderboard/register_leaderboard.h"

#include "leaderboard/leaderboard.h"
#include "platform/scene/registry.h"

namespace garrison {

void registerLeaderboardArea(Registry& r) { r.add<Leaderboard>("Leaderboard"); }

} // namespace garrison

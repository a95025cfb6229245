#include "profile/register_game.h"

namespace garrison {

void registerLeaderboardArea(Registry& r) {
    (void)r;
}

} // namespace garrison

#include "profile/register_game.h"

namespace garrison {

void registerLevelArea(Registry& r) {
    (void)r;
}

} // namespace garrison

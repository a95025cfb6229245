#include "profile/register_game.h"

namespace garrison {

void registerAdsArea(Registry& r) {
    (void)r;
}

} // namespace garrison

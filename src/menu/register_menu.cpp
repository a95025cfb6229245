#include "profile/register_game.h"

namespace garrison {

void registerMenuArea(Registry& r) {
    (void)r;
}

} // namespace garrison

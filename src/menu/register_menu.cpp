#include "profile/register_game.h"

#include "menu/main_menu.h"

namespace garrison {

void registerMenuArea(Registry& r) {
    r.add<MainMenu>("MainMenu");
}

} // namespace garrison

#include "profile/register_game.h"

#include "platform/core/codecs.h"
#include "menu/gun_rotation_menu.h"
#include "menu/main_menu.h"
#include "menu/newmnu.h"

namespace garrison {

void registerMenuArea(Registry& r) {
    r.add<MainMenu>("MainMenu");
    r.add<NEWMNU>("NEWMNU");
    r.add<GunRotationMenu>("GunRotationMenu");
}

} // namespace garrison

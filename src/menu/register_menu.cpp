#include "menu/register_menu.h"

#include "ads/ad_manager.h"
#include "menu/garage_orbit_view.h"
#include "menu/gun_rotation_menu.h"
#include "menu/main_menu.h"
#include "platform/core/codecs.h"

namespace garrison {

namespace {
// Where the ad manager reaches the menu: a finished coin video and a video that is not ready.
void connectAds() {
    AdManager::onCoinReward = rewardHook(&MainMenu::RewardCoins);
    AdManager::onVideoNotReady = [] {
        if (MainMenu* menu = MainMenu::Instance())
            menu->Error404();
    };
}
} // namespace

void registerMenuArea(Registry& r) {
    r.add<MainMenu>("MainMenu");
    r.add<GarageOrbitView>("NEWMNU");
    r.add<GunRotationMenu>("GunRotationMenu");
    connectAds();
}

} // namespace garrison

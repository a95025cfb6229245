/*
 * Puts the area's two component types into the registry and has the "ads" settings section checked
 * with no AdManager to fill.
 */
#include "ads/register_ads.h"

#include "ads/ad_manager.h"
#include "ads/on_click_ad.h"
#include "platform/core/codecs.h"
#include "platform/core/registry.h"

namespace garrison {

void registerAdsArea(Registry& r) {
    r.add<AdManager>("AdManager");
    r.add<OnClickAd>("OnClickAd");
    r.settingsSection("ads", [](const Json& settings, const std::string& file) {
        AdManager::takeSettings(settings, file, nullptr);
    });
}

} // namespace garrison

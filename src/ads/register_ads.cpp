#include "profile/register_game.h"

#include "ads/ad_manager.h"
#include "platform/scene/registry.h"

namespace garrison {

void registerAdsArea(Registry& r) { r.add<AdManager>("AdManager"); }

} // namespace garrison

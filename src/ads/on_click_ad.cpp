#include "ads/on_click_ad.h"

#include "ads/ad_manager.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

void OnClickAd::onEnable() {
    if (adTriggerType == AdTriggerType::OnEnable)
        act_();
}

// The runtime's click step and the `OnClick` operation a button may bind are the same trigger.
void OnClickAd::onClicked() {
    OnClick();
}

void OnClickAd::OnClick() {
    if (adTriggerType == AdTriggerType::Click)
        act_();
}

void OnClickAd::act_() {
    if (adCategory == AdCategory::Interstitial)
        ShowAd();
    else
        UpdateBanner();
}

void OnClickAd::ShowAd() {
    requestAd(static_cast<int>(adType));
    engine().log("Show Ad : " + Codec<AdType>::text(adType));
}

// A banner trigger drives the manager's banner as its log line says: a designer who puts a
// "show banner" trigger on a screen expects the banner to appear there. Switched-off ads show
// no banner; hiding is always allowed.
void OnClickAd::UpdateBanner() {
    if (adType == AdType::ShowBanner) {
        if (adsSwitchedOff())
            return;
        engine().log("Show Banner Ad");
        if (AdManager* m = AdManager::Instance())
            m->ShowBanner();
        return;
    }
    engine().log("Hide Banner Ad");
    if (AdManager* m = AdManager::Instance())
        m->HideBanner();
}

void OnClickAd::describe(Describer<OnClickAd>& d) {
    d.field("adCategory", &OnClickAd::adCategory)
        .field("adTriggerType", &OnClickAd::adTriggerType)
        .field("adType", &OnClickAd::adType);
    d.op("OnClick", &OnClickAd::OnClick);
}

} // namespace garrison

#pragma once
// Asks for an ad from a screen without code: put it on a panel or a button. An interstitial
// trigger requests the ad sequence numbered by its `adType` when its object is enabled or
// clicked; a banner trigger shows or hides the ad manager's banner.
#include "platform/core/component.h"

namespace garrison {

class OnClickAd : public Component {
public:
    enum class AdCategory { Banner = 0, Interstitial = 1 };
    enum class AdTriggerType { Click = 0, OnEnable = 1 };
    enum class AdType {
        Menu = 0,
        LevelScreen = 1,
        OnPause = 2,
        LevelFailedComplete = 3,
        ExitGame = 4,
        ShowBanner = 5,
        HideBanner = 6
    };

    AdCategory adCategory = AdCategory::Interstitial;
    AdTriggerType adTriggerType = AdTriggerType::Click;
    AdType adType = AdType::Menu;

    static void describe(Describer<OnClickAd>& d);

private:
    void onEnable() override;
    void onClicked() override;
    void OnClick();
    void act_();
    void ShowAd();
    void UpdateBanner();
};

GARRISON_ENUM(OnClickAd::AdCategory, {"Banner", 0}, {"Interstitial", 1});
GARRISON_ENUM(OnClickAd::AdTriggerType, {"Click", 0}, {"OnEnable", 1});
GARRISON_ENUM(OnClickAd::AdType, {"Menu", 0}, {"LevelScreen", 1}, {"OnPause", 2},
              {"LevelFailedComplete", 3}, {"ExitGame", 4}, {"ShowBanner", 5}, {"HideBanner", 6});

} // namespace garrison

#pragma once
// The advert sequencer: the one entry point through which every screen asks for an ad.
//
// A caller names a sequence by number; the manager takes the sequence's next network in
// rotation, asks that network's adapter to show an ad and, when the adapter cannot, asks the
// sequence's failover network once. The sequences, the banner and the identifiers are set on the
// manager's object in the scene; the identifiers and the app signature come from the deployment
// settings ("ads" in settings.json) when the settings name them.
//
// One manager serves the whole run: the first one claims the class-wide instance when created,
// later duplicates destroy their objects, and the survivor outlives scene loads, so every
// sequence's rotation carries over between the menu and the level.
#include <functional>
#include <string>
#include <vector>

#include "platform/clients/ad_clients.h"
#include "platform/core/component.h"
#include "profile/keys.h"

namespace garrison {

enum class AdNetwork {
    EMPTY = -1,
    ADMOBINTERSTITIAL = 0,
    CHARTBOOST = 1,
    ORVANADS = 2,
    ORVANADSREWARDEDVIDEO = 3,
    CHARTBOOSTREWARDEDVIDEO = 4,
};

enum class BannerSize {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    SmartBanner = 4
};

// One configured sequence: the networks taken in turn, the failover, and the skip-first rule.
struct AdSequence {
    // Index into adSequence of the network of the next request.
    int Count() const { return count; }
    void Count(int value) { count = value; }
    // Read-and-clear: true at the first read only.
    bool IsFirst() {
        bool was = isFirst;
        isFirst = false;
        return was;
    }

    int count = 0;
    std::vector<AdNetwork> adSequence;
    AdNetwork failOver = AdNetwork::EMPTY;
    bool skipFirst = true; // the first request of the run shows nothing
    bool isFirst = true;

    static void describe(Describer<AdSequence>& d);
};

struct ChartboostKind; // a Chartboost placement kind (ad_manager.cpp)

class AdManager : public Component {
public:
    AdManager();

    // The manager, or none when no manager exists in the loaded scenes. Every access runs
    // `initialize` on it, whose log line therefore marks each ad request.
    static AdManager* Instance();

    // Where a video's outcome reaches the screens above: the menu grants coins and shows its
    // "not ready" panel, the level refills ammunition and health. Each area sets its hooks when
    // it registers, as the level sets the kit's. A reward hook returns false when its screen is
    // not in the loaded scenes; the reward is then dropped.
    static std::function<bool()> onCoinReward;
    static std::function<bool()> onAmmoReward;
    static std::function<bool()> onHealthReward;
    static std::function<void()> onVideoNotReady; // a rewarded video asked for cannot be shown

    void ShowSequence(int sequenceId);
    bool showAdNetwork(AdNetwork currNetwork);
    void ShowDefaultFailover(AdNetwork current);

    void initializeAdmobBanner();
    void ShowBanner();
    void HideBanner();

    static void describe(Describer<AdManager>& d);

    // Reads the "ads" section of the deployment settings into `into`, or only checks it when
    // `into` is empty; a bad section throws "FILE: /ads/KEY: reason".
    static void takeSettings(const nlohmann::json& all, const std::string& file, AdManager* into);

    // --- scene configuration (public fields, in declaration order with the private ones) ----
private:
    int currentSeqNum = 0;

public:
    std::vector<AdSequence> adSequences;
    bool admobBanner = false;
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    BannerPosition admobBannerPosition = BannerPosition::Top;

private:
    bool initialized = false;

public:
    std::string aSAdmobBannerID;
    std::string aSAdmobInterstitialID;
    std::string aSChartboostID;
    Secret aSChartboostSignature; // never logged or printed
    std::string aSOrvanAdsID;

private:
    std::string admobBannerID;
    std::string admobInterstitialID;
    std::string chartboostID;
    Secret chartboostSignature;
    std::string orvanAdsID;
    bool initAdmobBanner = false;
    bool initAdmobInterstitial = false;
    static Ref<AdManager> _instance;
    BannerInterstitialClient* adMob = nullptr; // the engine's banner and interstitial client

    // --- engine steps ------------------------------------------------------------------------
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void ShowFailover(AdNetwork current, AdNetwork failOver);
    void initialize();
    void initializeAdmobInterstitial();
    bool ShowAdmobInterstitial();
    void initializeChartboost();
    bool ShowChartboostInterstitial();
    bool ShowChartboostRewardedVideo();
    bool showChartboostIfCached_(const ChartboostKind& kind);
    void initializeOrvanAds();
    bool ShowOrvanAds();
    bool ShowOrvanRewardedVideo(const std::string& zone);
    void onVideoResult(ShowResult result);
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void grantPendingReward_();

    BannerInterstitialClient& adMob_();
    int chartboostHandler_ = 0; // id of the completed-video handler while enabled
};

// A reward hook that hands the reward to `grant` of the screen that Screen::Instance() finds,
// and reports whether there was one: AdManager::onCoinReward = rewardHook(&MainMenu::RewardCoins).
template <class Screen>
std::function<bool()> rewardHook(void (Screen::*grant)()) {
    return [grant] {
        Screen* screen = Screen::Instance();
        if (screen)
            (screen->*grant)();
        return screen != nullptr;
    };
}

// How screens ask for adverts. The sequence numbers are the scene's (0: leaving the garage,
// Escape in the level, game over; 1: rewarded videos; 2: pause and restart).
inline constexpr int kRewardedSequence = 1;

// True while the player has switched the automatic adverts off: "NoAds" is exactly "true".
bool adsSwitchedOff();
// An automatic advert: skipped while adverts are switched off, and in a run without a manager.
void requestAd(int sequence);
// A rewarded video: the reward is stored as pending, then the video is asked for whatever
// "NoAds" holds (the player asked for it). When the pending reward cannot be stored no video is
// asked for (it would grant the reward stored before): `notSaved` is shown and false returned.
bool requestRewardedVideo(RewardType reward, const ObjectRef& notSaved);

GARRISON_ENUM(AdNetwork, {"EMPTY", -1}, {"ADMOBINTERSTITIAL", 0}, {"CHARTBOOST", 1},
              {"ORVANADS", 2}, {"ORVANADSREWARDEDVIDEO", 3}, {"CHARTBOOSTREWARDEDVIDEO", 4});
GARRISON_ENUM(BannerSize, {"Banner", 0}, {"MediumRectangle", 1}, {"IABBanner", 2},
              {"Leaderboard", 3}, {"SmartBanner", 4});

} // namespace garrison

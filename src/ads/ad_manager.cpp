#include "ads/ad_manager.h"

#include <string>

#include "platform/clients/services.h"
#include "platform/core/codecs.h"
#include "platform/core/echo.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "profile/saving.h"

namespace garrison {

Ref<AdManager> AdManager::_instance;
std::function<bool()> AdManager::onCoinReward;
std::function<bool()> AdManager::onAmmoReward;
std::function<bool()> AdManager::onHealthReward;
std::function<void()> AdManager::onVideoNotReady;

bool adsSwitchedOff() {
    return keys::noAds.get(engine().profile()) == "true";
}

void requestAd(int sequence) {
    if (adsSwitchedOff())
        return;
    if (AdManager* m = AdManager::Instance())
        m->ShowSequence(sequence);
}

bool requestRewardedVideo(RewardType reward, const ObjectRef& notSaved) {
    if (!saveFor("asking for a rewarded video", notSaved,
                 [reward] { setPendingReward(engine().profile(), reward); }))
        return false;
    if (AdManager* m = AdManager::Instance())
        m->ShowSequence(kRewardedSequence);
    return true;
}

AdManager::AdManager() = default;

void AdSequence::describe(Describer<AdSequence>& d) {
    d.hidden("count", &AdSequence::count)
        .field("adSequence", &AdSequence::adSequence)
        .field("failOver", &AdSequence::failOver)
        .field("skipFirst", &AdSequence::skipFirst)
        .hidden("isFirst", &AdSequence::isFirst);
}

// --- the one manager of the run -------------------------------------------------------------

void AdManager::awake() {
    takeSettings(engine().settings(), engine().settingsFile(), this);
    // the networks start with the first manager of the session; every manager holds the
    // engine's one banner and interstitial client
    adMob = &Services::of(engine()).adMob();
    if (!_instance) {
        _instance = this;
        initialize();
        engine().dontDestroyOnLoad(object());
    } else if (_instance.get() != this) {
        engine().destroy(object());
    }
}

void AdManager::start() {
    _instance = this;
    initialize();
    engine().dontDestroyOnLoad(object());
}

AdManager* AdManager::Instance() {
    if (!Engine::exists())
        return nullptr;
    if (!_instance) {
        AdManager* found = garrison::engine().findOne<AdManager>();
        _instance = found;
        if (found)
            garrison::engine().dontDestroyOnLoad(found->object());
    }
    if (AdManager* m = _instance.get())
        m->initialize();
    return _instance.get();
}

// The deployment settings name the identifiers and the signature, so that none of them is
// written in a scene file; a setting replaces what the scene holds. Without a manager to take
// them (`into` empty), the section is only checked, as the engine does when it starts.
void AdManager::takeSettings(const nlohmann::json& all, const std::string& file, AdManager* into) {
    const nlohmann::json* section =
        settingsRecord(all, file, "ads",
                       {"admobBannerID", "admobInterstitialID", "chartboostID",
                        "chartboostSignature", "orvanAdsID"});
    if (!section)
        return;
    const auto& ads = *section;
    auto take = [&](const char* key, std::string* into) {
        if (!ads.contains(key))
            return;
        const auto& v = ads[key];
        if (!v.is_string())
            throw std::runtime_error(file + ": /ads/" + key + ": expected a string, got " +
                                     describeSettingValue(v));
        if (into)
            *into = v.get<std::string>();
    };
    take("admobBannerID", into ? &into->aSAdmobBannerID : nullptr);
    take("admobInterstitialID", into ? &into->aSAdmobInterstitialID : nullptr);
    take("chartboostID", into ? &into->aSChartboostID : nullptr);
    take("chartboostSignature", into ? &into->aSChartboostSignature.value : nullptr);
    take("orvanAdsID", into ? &into->aSOrvanAdsID : nullptr);
}

BannerInterstitialClient& AdManager::adMob_() {
    if (!adMob)
        adMob = &Services::of(engine()).adMob();
    return *adMob;
}

// --- the sequencer --------------------------------------------------------------------------

void AdManager::ShowSequence(int sequenceId) {
    Services::of(engine()).noteAdRequest(sequenceId);
    if (sequenceId < 0 || sequenceId >= static_cast<int>(adSequences.size()))
        return;
    currentSeqNum = sequenceId;
    AdSequence& seq = adSequences[static_cast<size_t>(sequenceId)];
    if (seq.adSequence.empty())
        return;
    int n = static_cast<int>(seq.adSequence.size());
    // A count set out of range from the console is brought back into the rotation.
    int at = ((seq.Count() % n) + n) % n;
    AdNetwork network = seq.adSequence[static_cast<size_t>(at)];
    if (seq.skipFirst && seq.IsFirst())
        return;
    seq.Count((at + 1) % n);
    engine().log(std::to_string(seq.Count()));
    engine().log(Codec<AdNetwork>::text(network));
    if (showAdNetwork(network))
        return;
    ShowFailover(network, seq.failOver);
}

bool AdManager::showAdNetwork(AdNetwork currNetwork) {
    switch (currNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL:
        return ShowAdmobInterstitial();
    case AdNetwork::CHARTBOOST:
        return ShowChartboostInterstitial();
    case AdNetwork::ORVANADS:
        return ShowOrvanAds();
    case AdNetwork::ORVANADSREWARDEDVIDEO:
        return ShowOrvanRewardedVideo("rewardedVideo");
    case AdNetwork::CHARTBOOSTREWARDEDVIDEO:
        return ShowChartboostRewardedVideo();
    default:
        return true; // EMPTY, or a value no network answers to: a turn without an ad
    }
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
    if (failOver != current)
        showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
    if (currentSeqNum < 0 || currentSeqNum >= static_cast<int>(adSequences.size()))
        return;
    AdNetwork failOver = adSequences[static_cast<size_t>(currentSeqNum)].failOver;
    if (failOver != current)
        showAdNetwork(failOver);
}

// --- set-up and banner ----------------------------------------------------------------------

void AdManager::initialize() {
    engine().log("initialize called...");
    if (initialized)
        return;
    admobBannerID = aSAdmobBannerID;
    admobInterstitialID = aSAdmobInterstitialID;
    chartboostID = aSChartboostID;
    chartboostSignature = aSChartboostSignature;
    orvanAdsID = aSOrvanAdsID;
    if (admobBanner)
        initializeAdmobBanner();
    initialized = true;
}

void AdManager::initializeAdmobBanner() {
    if (initAdmobBanner)
        return;
    AdSize size;
    bool known = true;
    switch (admobBannerSize) {
    case BannerSize::Banner:
        size = AdSize::banner();
        break;
    case BannerSize::MediumRectangle:
        size = AdSize::mediumRectangle();
        break;
    case BannerSize::IABBanner:
        size = AdSize::iabBanner();
        break;
    case BannerSize::Leaderboard:
        size = AdSize::leaderboard();
        break;
    case BannerSize::SmartBanner:
        size = AdSize::smartBanner();
        break;
    default:
        known = false;
    }
    if (known)
        adMob_().requestBanner(admobBannerID, size, admobBannerPosition);
    initAdmobBanner = true;
}

void AdManager::ShowBanner() {
    if (adMob_().hasBannerView())
        adMob_().showBanner();
}

void AdManager::HideBanner() {
    if (adMob_().hasBannerView())
        adMob_().hideBanner();
}

// --- AdMob interstitial ---------------------------------------------------------------------

void AdManager::initializeAdmobInterstitial() {
    if (initAdmobInterstitial)
        return;
    adMob_().requestInterstitial(admobInterstitialID);
    initAdmobInterstitial = true;
}

bool AdManager::ShowAdmobInterstitial() {
    initializeAdmobInterstitial();
    return adMob_().showInterstitial();
}

// --- Chartboost -----------------------------------------------------------------------------

void AdManager::initializeChartboost() {
    auto& cb = Services::of(engine()).chartboost();
    if (cb.isInitialized())
        return;
    cb.init(chartboostID, aSChartboostSignature);
    cb.cacheInterstitial(cb.defaultLocation());
    cb.cacheRewardedVideo(cb.defaultLocation());
    engine().log("Chartboost initialized. key: " + echo(chartboostID));
}

// One Chartboost placement kind: an interstitial or a rewarded video, each cached on its own.
struct ChartboostKind {
    bool (ChartboostClient::*hasCached)(const std::string&) const;
    void (ChartboostClient::*show)(const std::string&);
    void (ChartboostClient::*cache)(const std::string&);
};

namespace {
constexpr ChartboostKind kChartboostInterstitial = {&ChartboostClient::hasCachedInterstitial,
                                                    &ChartboostClient::showInterstitial,
                                                    &ChartboostClient::cacheInterstitial};
constexpr ChartboostKind kChartboostRewardedVideo = {&ChartboostClient::hasCachedRewardedVideo,
                                                     &ChartboostClient::showRewardedVideo,
                                                     &ChartboostClient::cacheRewardedVideo};
} // namespace

// Shows a cached ad of that kind; without one it caches the next and reports that it could not.
// Both kinds have always written the interstitial's log lines.
bool AdManager::showChartboostIfCached_(const ChartboostKind& kind) {
    initializeChartboost();
    auto& cb = Services::of(engine()).chartboost();
    const std::string& location = cb.defaultLocation();
    if ((cb.*kind.hasCached)(location)) {
        (cb.*kind.show)(location);
        engine().log("Chartboost show interstitial called.");
        return true;
    }
    (cb.*kind.cache)(location);
    engine().log("Chartboost interstitial not cached.");
    return false;
}

bool AdManager::ShowChartboostInterstitial() {
    return showChartboostIfCached_(kChartboostInterstitial);
}

bool AdManager::ShowChartboostRewardedVideo() {
    return showChartboostIfCached_(kChartboostRewardedVideo);
}

// The completion handler is registered while the manager is enabled; a manager that is not the
// run's instance (a duplicate on its way out) never registers, so a video grants once.
void AdManager::onEnable() {
    if (chartboostHandler_ != 0 || (_instance && _instance.get() != this))
        return;
    Ref<AdManager> self = this;
    chartboostHandler_ = Services::of(engine()).chartboost().addCompletedRewardedVideo(
        [self](const std::string& location, int reward) {
            if (AdManager* m = self.get())
                m->didCompleteRewardedVideo(location, reward);
        });
}

void AdManager::onDisable() {
    if (chartboostHandler_ == 0)
        return;
    Services::of(engine()).chartboost().removeCompletedRewardedVideo(chartboostHandler_);
    chartboostHandler_ = 0;
}

// --- Orvan video ads ------------------------------------------------------------------------

void AdManager::initializeOrvanAds() {
    auto& va = Services::of(engine()).videoAds();
    if (va.isSupported() && !va.isInitialized())
        va.initialize(orvanAdsID);
}

bool AdManager::ShowOrvanAds() {
    initializeOrvanAds();
    auto& va = Services::of(engine()).videoAds();
    if (va.isSupported() && va.isReady()) {
        va.show();
        return true;
    }
    return false;
}

bool AdManager::ShowOrvanRewardedVideo(const std::string& zone) {
    std::optional<std::string> z;
    if (!zone.empty())
        z = zone;
    Ref<AdManager> self = this;
    ShowOptions options;
    options.resultCallback = [self](ShowResult r) {
        if (AdManager* m = self.get())
            m->onVideoResult(r);
    };
    auto& va = Services::of(engine()).videoAds();
    if (va.isReady(z)) {
        va.show(z, std::move(options));
        return true;
    }
    // Not ready: the player who asked for a reward is told so; never a failover.
    if (pendingReward(engine().profile()) != RewardType::None && onVideoNotReady)
        onVideoNotReady();
    return true;
}

// --- rewards --------------------------------------------------------------------------------

void AdManager::onVideoResult(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        engine().log("I swear this has never happened to me before");
        return;
    case ShowResult::Skipped:
        engine().log("Ad skipped. Son, I am dissapointed in you");
        return;
    case ShowResult::Finished:
        break;
    default:
        return;
    }
    engine().log("Ad Finished. Rewarding player...");
    grantPendingReward_();
}

// A completed Chartboost video grants what the player asked for, health included: the health
// popup offers a video just as the ammunition popup does, and the player who watched one to the
// end expects the health.
void AdManager::didCompleteRewardedVideo(const std::string& location, int reward) {
    (void)location;
    (void)reward;
    grantPendingReward_();
}

// The pending reward type is read now, when the video has ended, not when it was asked for. A
// reward whose controller is not in the loaded scenes is dropped.
void AdManager::grantPendingReward_() {
    switch (pendingReward(engine().profile())) {
    case RewardType::Coins:
        if (onCoinReward)
            onCoinReward();
        break;
    case RewardType::Ammo:
        if (onAmmoReward && onAmmoReward())
            engine().log("amooadddingcall");
        break;
    case RewardType::Health:
        if (onHealthReward && onHealthReward())
            engine().log("healthadded");
        break;
    case RewardType::None:
        break;
    }
}

void AdManager::describe(Describer<AdManager>& d) {
    d.hidden("currentSeqNum", &AdManager::currentSeqNum)
        .field("adSequences", &AdManager::adSequences)
        .field("admobBanner", &AdManager::admobBanner)
        .field("admobBannerSize", &AdManager::admobBannerSize)
        .field("admobBannerPosition", &AdManager::admobBannerPosition)
        .hidden("initialized", &AdManager::initialized)
        .field("aSAdmobBannerID", &AdManager::aSAdmobBannerID)
        .field("aSAdmobInterstitialID", &AdManager::aSAdmobInterstitialID)
        .field("aSChartboostID", &AdManager::aSChartboostID)
        .field("aSChartboostSignature", &AdManager::aSChartboostSignature)
        .field("aSOrvanAdsID", &AdManager::aSOrvanAdsID)
        .hidden("admobBannerID", &AdManager::admobBannerID)
        .hidden("admobInterstitialID", &AdManager::admobInterstitialID)
        .hidden("chartboostID", &AdManager::chartboostID)
        .hidden("chartboostSignature", &AdManager::chartboostSignature)
        .hidden("orvanAdsID", &AdManager::orvanAdsID)
        .hidden("initAdmobBanner", &AdManager::initAdmobBanner)
        .hidden("initAdmobInterstitial", &AdManager::initAdmobInterstitial)
        .shared("_instance", &AdManager::_instance, false)
        .hidden("adMob", &AdManager::adMob);
    d.op("ShowSequence", &AdManager::ShowSequence)
        .op("showAdNetwork", &AdManager::showAdNetwork)
        .op("ShowDefaultFailover", &AdManager::ShowDefaultFailover)
        .op("initializeAdmobBanner", &AdManager::initializeAdmobBanner)
        .op("ShowBanner", &AdManager::ShowBanner)
        .op("HideBanner", &AdManager::HideBanner);
}

} // namespace garrison

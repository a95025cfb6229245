// The simulated ad networks. Each client keeps what a real SDK keeps on the device (the banner
// view, the current interstitial, the cache); SimulatedAds plays the networks: loads that fill or
// not after a latency, and the one advert on screen at a time.
#include <map>

#include "platform/clients/services.h"
#include "platform/core/world.h"

namespace garrison {

namespace {
constexpr int kMaxInterstitialReloads = 20;
}

// --- banner and interstitial ----------------------------------------------------------------

class SimAdMobClient : public BannerInterstitialClient {
public:
    SimAdMobClient(SimulatedAds& ads, World& engine) : ads_(ads), world_(engine) {}

    std::string_view name() const override { return "simulated AdMob"; }

    void requestBanner(const std::string& adUnitId, AdSize size, BannerPosition position) override {
        (void)adUnitId;
        ads_.extras_ = {{kRequestColorKey, kRequestColorValue}};
        if (size.isSmart()) {
            const auto& s = ads_.settings_;
            size = {s.screenWidth, s.screenHeight <= 400 ? 32 : s.screenHeight <= 720 ? 50 : 90};
        }
        ads_.banner_ = BannerState{size.width, size.height, position, true};
    }
    bool hasBannerView() const override { return ads_.banner_.has_value(); }
    void showBanner() override {
        if (ads_.banner_)
            ads_.banner_->shown = true;
    }
    void hideBanner() override {
        if (ads_.banner_)
            ads_.banner_->shown = false;
    }

    void requestInterstitial(const std::string& adUnitId) override {
        adUnitId_ = adUnitId;
        hasInterstitial_ = true;
        shown_ = false;
        load_();
    }

    bool showInterstitial() override {
        if ((hasInterstitial_ && shown_) || stopped_) {
            world_.log("Interstitial already showed");
            return false;
        }
        auto& k = ads_.kind_(AdKind::AdmobInterstitial);
        if (!hasInterstitial_ || !k.ready) {
            world_.log("Interstitial is not ready yet.");
            return false;
        }
        if (!ads_.putOnScreen_(AdKind::AdmobInterstitial, [this](ShowResult) { closed_(); }))
            return false;
        k.ready = false;
        shown_ = true;
        return true;
    }

    void loadFinished(bool filled) {
        if (filled) {
            ads_.kind_(AdKind::AdmobInterstitial).ready = true;
            return;
        }
        // A failed load is retried up to 20 times in a run; the next failure stops the client.
        if (++failedLoads_ > kMaxInterstitialReloads) {
            stopped_ = true;
            return;
        }
        load_();
    }
    // The network withdrew the loaded ad: the client sees it as a failed load.
    void dropped() {
        if (hasInterstitial_ && !shown_)
            loadFinished(false);
    }

private:
    void load_() {
        if (stopped_)
            return;
        ads_.extras_ = {{kRequestColorKey, kRequestColorValue}};
        ads_.startLoad_(AdKind::AdmobInterstitial);
    }
    // A shown interstitial is discarded on close and replaced by a new request.
    void closed_() {
        hasInterstitial_ = false;
        requestInterstitial(adUnitId_);
    }

    SimulatedAds& ads_;
    World& world_;
    std::string adUnitId_;
    bool hasInterstitial_ = false;
    bool shown_ = false;
    bool stopped_ = false;
    int failedLoads_ = 0;
};

// --- Chartboost -----------------------------------------------------------------------------

class SimChartboostClient : public ChartboostClient {
public:
    explicit SimChartboostClient(SimulatedAds& ads) : ads_(ads) {}

    bool isInitialized() const override { return initialized_; }
    void init(const std::string& appId, const Secret& appSignature) override {
        appId_ = appId;
        signature_ = appSignature;
        initialized_ = true;
    }
    const std::string& defaultLocation() const override { return location_; }

    void cacheInterstitial(const std::string&) override { cache_(AdKind::ChartboostInterstitial); }
    bool hasCachedInterstitial(const std::string&) const override {
        return ads_.kind_(AdKind::ChartboostInterstitial).ready;
    }
    void showInterstitial(const std::string&) override {
        show_(AdKind::ChartboostInterstitial, {});
    }
    void cacheRewardedVideo(const std::string&) override { cache_(AdKind::ChartboostRewarded); }
    bool hasCachedRewardedVideo(const std::string&) const override {
        return ads_.kind_(AdKind::ChartboostRewarded).ready;
    }
    void showRewardedVideo(const std::string& location) override {
        show_(AdKind::ChartboostRewarded, [this, location](ShowResult r) {
            if (r != ShowResult::Finished)
                return; // skipped or failed: the network reports no completion
            // Handlers may remove themselves while the event runs: call a snapshot.
            auto handlers = handlers_;
            for (auto& [id, h] : handlers)
                if (handlers_.count(id))
                    h(location, ads_.settings_.chartboostReward);
        });
    }

    int addCompletedRewardedVideo(RewardHandler handler) override {
        handlers_[nextId_] = std::move(handler);
        return nextId_++;
    }
    void removeCompletedRewardedVideo(int id) override { handlers_.erase(id); }

private:
    void cache_(AdKind k) {
        if (!initialized_)
            return; // the SDK ignores requests before init
        ads_.startLoad_(k);
    }
    void show_(AdKind k, std::function<void(ShowResult)> onEnd) {
        auto& kind = ads_.kind_(k);
        if (!initialized_ || !kind.ready)
            return;
        if (!ads_.putOnScreen_(
                k, onEnd ? std::move(onEnd) : [](ShowResult) {}))
            return;
        kind.ready = false;
    }

    SimulatedAds& ads_;
    bool initialized_ = false;
    std::string appId_;
    Secret signature_;
    std::string location_ = "Default";
    std::map<int, RewardHandler> handlers_;
    int nextId_ = 1;
};

// --- video ads ------------------------------------------------------------------------------

class SimVideoAdClient : public VideoAdClient {
public:
    SimVideoAdClient(SimulatedAds& ads, World& engine) : ads_(ads), world_(engine) {}

    bool isSupported() const override { return ads_.supported_; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId) override {
        if (!ads_.supported_)
            return;
        gameId_ = gameId;
        initialized_ = true;
    }
    bool isReady() const override { return isReady(std::nullopt); }
    bool isReady(const std::optional<std::string>& zone) const override {
        auto k = kindOf_(zone);
        return ads_.supported_ && k && ads_.kind_(*k).ready;
    }
    void show() override {
        if (!isReady())
            return;
        if (ads_.putOnScreen_(AdKind::OrvanVideo, [](ShowResult) {}))
            ads_.kind_(AdKind::OrvanVideo).ready = false;
    }
    void show(const std::optional<std::string>& zone, ShowOptions options) override {
        auto k = kindOf_(zone);
        auto cb = std::move(options.resultCallback);
        if (k && isReady(zone) &&
            ads_.putOnScreen_(
                *k, cb ? cb : [](ShowResult) {})) {
            ads_.kind_(*k).ready = false;
            return;
        }
        if (cb)
            world_.post([cb = std::move(cb)] { cb(ShowResult::Failed); });
    }

private:
    static std::optional<AdKind> kindOf_(const std::optional<std::string>& zone) {
        if (!zone)
            return AdKind::OrvanVideo;
        if (*zone == "rewardedVideo")
            return AdKind::OrvanRewarded;
        return std::nullopt; // a zone this game's service account does not have
    }

    SimulatedAds& ads_;
    World& world_;
    bool initialized_ = false;
    std::string gameId_;
};

// --- the networks ---------------------------------------------------------------------------

SimulatedAds::SimulatedAds(World& engine, const ServiceSettings& settings)
    : world_(engine), settings_(settings), supported_(settings.videoAdsSupported),
      adMob_(std::make_unique<SimAdMobClient>(*this, engine)),
      chartboost_(std::make_unique<SimChartboostClient>(*this)),
      videoAds_(std::make_unique<SimVideoAdClient>(*this, engine)) {
    for (int i = 0; i < kAdKindCount; ++i)
        kinds_[i].fill = settings.fill[i];
    shown_.reserve(16);
}

SimulatedAds::~SimulatedAds() = default;

BannerInterstitialClient& SimulatedAds::adMob() {
    return *adMob_;
}
ChartboostClient& SimulatedAds::chartboost() {
    return *chartboost_;
}
VideoAdClient& SimulatedAds::videoAds() {
    return *videoAds_;
}

static bool isVideoAdKind(AdKind k) {
    return k == AdKind::OrvanVideo || k == AdKind::OrvanRewarded;
}
static bool isVideo(AdKind k) {
    return k == AdKind::ChartboostRewarded || isVideoAdKind(k);
}

void SimulatedAds::setFill(AdKind k, bool fill) {
    auto& kind = kind_(k);
    kind.fill = fill;
    if (!fill && kind.ready) {
        kind.ready = false;
        if (k == AdKind::AdmobInterstitial)
            adMob_->dropped();
    }
    // The video-ad service loads by itself, so a kind that fills again starts loading now.
    if (fill && isVideoAdKind(k) && supported_ && !kind.ready && !kind.loading)
        startLoad_(k);
}

void SimulatedAds::setSupported(bool supported) {
    supported_ = supported;
    if (!supported)
        for (auto k : {AdKind::OrvanVideo, AdKind::OrvanRewarded}) {
            kind_(k).ready = false;
            kind_(k).loading = false;
        }
}

void SimulatedAds::startLoad_(AdKind k) {
    auto& kind = kind_(k);
    ++kind.loads;
    if (kind.ready || kind.loading)
        return; // one load at a time; a loaded ad stays until shown
    kind.loading = true;
    kind.loadDue = now_() + settings_.loadLatency;
}

void SimulatedAds::loadFinished_(AdKind k, bool filled) {
    auto& kind = kind_(k);
    kind.loading = false;
    if (k == AdKind::AdmobInterstitial) {
        adMob_->loadFinished(filled);
        return;
    }
    kind.ready = filled;
}

bool SimulatedAds::putOnScreen_(AdKind k, std::function<void(ShowResult)> onEnd) {
    if (onScreen_)
        return false; // one advert on screen at a time
    double length = isVideo(k) ? settings_.videoLength : settings_.interstitialLength;
    onScreen_ = OnScreen{k, isVideo(k), now_() + length, std::move(onEnd)};
    // a full-screen advert suspends the game from the next frame until it closes
    world_.setSuspended(Suspension::advert, true);
    if (shown_.size() >= Services::kKeptRecords)
        shown_.erase(shown_.begin());
    shown_.push_back(k);
    return true;
}

bool SimulatedAds::end(ShowResult result) {
    if (!onScreen_)
        return false;
    auto fn = std::move(onScreen_->onEnd);
    onScreen_.reset();
    // the next frame is an ordinary one and delivers the result first
    world_.setSuspended(Suspension::advert, false);
    if (fn)
        world_.post([fn = std::move(fn), result] { fn(result); });
    return true;
}

std::optional<AdKind> SimulatedAds::playing() const {
    if (!onScreen_)
        return std::nullopt;
    return onScreen_->kind;
}

void SimulatedAds::tick(double now) {
    now_value_ = now;
    for (int i = 0; i < kAdKindCount; ++i) {
        auto& kind = kinds_[i];
        if (kind.loading && kind.loadDue <= now)
            loadFinished_(static_cast<AdKind>(i), kind.fill);
    }
    // The video-ad service keeps its placements loaded while it is supported.
    for (auto k : {AdKind::OrvanVideo, AdKind::OrvanRewarded}) {
        auto& kind = kind_(k);
        bool onScreen = onScreen_ && onScreen_->kind == k;
        if (supported_ && kind.fill && !kind.ready && !kind.loading && !onScreen)
            startLoad_(k);
    }
    // A video that nobody ends plays to its end; an interstitial closes by itself.
    if (onScreen_ && onScreen_->endsAt <= now)
        end(ShowResult::Finished);
}

} // namespace garrison

#pragma once
// The three advert clients the game talks to. Each is an interface; the engine's simulated
// services (services.h) stand behind them headless and in the desktop window alike.
//
// Results and events are delivered later on the main thread, between frames, never inside the
// call that asked for them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clients/secret.h"

namespace garrison {

// --- banner and interstitial client ---------------------------------------------------------

enum class BannerPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

struct AdSize {
    int width = 0;
    int height = 0;
    static AdSize banner() { return {320, 50}; }
    static AdSize mediumRectangle() { return {300, 250}; }
    static AdSize iabBanner() { return {468, 60}; }
    static AdSize leaderboard() { return {728, 90}; }
    // Full screen width, with the height the client picks for the screen (50 up to 720 pixels).
    static AdSize smartBanner() { return {-1, -2}; }
    bool isSmart() const { return width == -1 && height == -2; }
};

// Every banner and interstitial request carries these extra parameters.
inline constexpr const char* kRequestColorKey = "color_bg";
inline constexpr const char* kRequestColorValue = "9B30FF";

class BannerInterstitialClient {
public:
    virtual ~BannerInterstitialClient() = default;
    // What the console shows for a field holding this client ("simulated AdMob").
    virtual std::string_view name() const = 0;
    // Creates the banner view for these values and loads an ad into it (shown once loaded).
    virtual void requestBanner(const std::string& adUnitId, AdSize size,
                               BannerPosition position) = 0;
    virtual bool hasBannerView() const = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Creates an interstitial for this identifier and starts loading it. After a shown
    // interstitial is closed the client requests its replacement by itself; after a failed load
    // it tries again, up to 20 times in a run.
    virtual void requestInterstitial(const std::string& adUnitId) = 0;
    // True only when a loaded interstitial was shown by this call; otherwise logs why.
    virtual bool showInterstitial() = 0;
};

// A field holding the client (the ad manager's `adMob`) prints the client's name, or none; it
// is the engine's, so neither a scene file nor the console can put another in its place.
template <>
struct Codec<BannerInterstitialClient*> {
    static constexpr const char* name() { return "a banner and interstitial client"; }
    static void read(BannerInterstitialClient*&, const Json&, const Resolver&) {
        throw ValueError("",
                         "the banner and interstitial client is the engine's and cannot be set");
    }
    static std::string text(const BannerInterstitialClient* v) {
        return v ? std::string(v->name()) : std::string("none");
    }
    static Json json(const BannerInterstitialClient* v) {
        return v ? Json(text(v)) : Json(nullptr);
    }
    static void copy(BannerInterstitialClient*& d, BannerInterstitialClient* s, const Remap&) {
        d = s;
    }
};

// --- Chartboost client ----------------------------------------------------------------------

class ChartboostClient {
public:
    using RewardHandler = std::function<void(const std::string& location, int reward)>;
    virtual ~ChartboostClient() = default;
    virtual bool isInitialized() const = 0;
    virtual void init(const std::string& appId, const Secret& appSignature) = 0;
    virtual const std::string& defaultLocation() const = 0;

    virtual void cacheInterstitial(const std::string& location) = 0;
    virtual bool hasCachedInterstitial(const std::string& location) const = 0;
    virtual void showInterstitial(const std::string& location) = 0;
    virtual void cacheRewardedVideo(const std::string& location) = 0;
    virtual bool hasCachedRewardedVideo(const std::string& location) const = 0;
    virtual void showRewardedVideo(const std::string& location) = 0;

    // The completed-rewarded-video event: a rewarded video was watched to the end.
    // addCompletedRewardedVideo returns the handler's id for removal.
    virtual int addCompletedRewardedVideo(RewardHandler handler) = 0;
    virtual void removeCompletedRewardedVideo(int id) = 0;
};

// --- video-ad client ------------------------------------------------------------------------

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    // Called exactly once, later on the main thread, with how the video ended.
    std::function<void(ShowResult)> resultCallback;
};

class VideoAdClient {
public:
    virtual ~VideoAdClient() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isReady() const = 0; // the default placement
    // A zone, or none for the default placement.
    virtual bool isReady(const std::optional<std::string>& zone) const = 0;
    virtual void show() = 0; // the default placement, no result
    virtual void show(const std::optional<std::string>& zone, ShowOptions options) = 0;
};

} // namespace garrison

namespace garrison {
GARRISON_ENUM(BannerPosition, {"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3},
              {"BottomLeft", 4}, {"BottomRight", 5}, {"Center", 6});
GARRISON_ENUM(ShowResult, {"Failed", 0}, {"Skipped", 1}, {"Finished", 2});
} // namespace garrison

#pragma once
// The outside services of one engine: the advert clients and the game-services client, with
// the simulated networks behind them. One Services object lives as long as its engine: it is
// made at the first `Services::of(engine)` and dropped when that engine goes, so no state
// carries from one session (or one test) to the next.
//
// The simulation follows the deployment settings (the "simulatedServices" object, see
// docs/services.md) and the console steers it (`ads ...`, `services ...`). Loads, videos and
// sign-ins run on the engine's real clock (FrameTime::realTime), so a frozen game (a paused
// level, a popup) still gets its ad, and an interstitial or a video on screen, which suspends the
// game as on a phone, still plays to its end.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clients/ad_clients.h"
#include "platform/clients/game_services_client.h"

namespace garrison {

class World;
struct FrameTime;

// The kinds of advert a simulated network loads, by their console names.
enum class AdKind {
    AdmobInterstitial,
    ChartboostInterstitial,
    ChartboostRewarded,
    OrvanVideo,
    OrvanRewarded
};
inline constexpr int kAdKindCount = 5;
const char* adKindName(AdKind kind);
std::optional<AdKind> adKindFromName(std::string_view name);

// How the simulated services behave, read from the settings once per engine.
struct ServiceSettings {
    double loadLatency = 0.5; // seconds of unscaled time from a load request to its result
    std::array<bool, kAdKindCount> fill{true, true, true, true, true};
    double videoLength = 15;       // a video plays this long unless finished, skipped or failed
    double interstitialLength = 5; // an interstitial closes by itself after this long
    int chartboostReward = 1;      // the reward amount the completed-video event carries
    bool videoAdsSupported = true;
    bool signedInAtStart = false;
    bool signInSucceeds = true;
    double signInLatency = 0.5;
    double reportLatency = 0.5;
    // The simulated leaderboard: named rivals with their scores, beside the local user's best.
    struct Rival {
        std::string name;
        int64_t score = 0;
    };
    std::vector<Rival> rivals = defaultRivals();
    std::string playerName = "You";
    static std::vector<Rival> defaultRivals();
    int screenWidth = 1280; // for the smart banner's size
    int screenHeight = 720;

    // Throws std::runtime_error naming the file and the setting
    // ("content/settings.json: /simulatedServices/fill/...: ...").
    static ServiceSettings from(const nlohmann::json& settings, const std::string& file);
};

// The banner as the simulated network holds it.
struct BannerState {
    int width = 0;
    int height = 0;
    BannerPosition position = BannerPosition::Top;
    bool shown = false;
};

class SimulatedAds;
class SimulatedGameServices;

class Services {
public:
    explicit Services(World& engine);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The engine's services, made on first use.
    static Services& of(World& engine);

    BannerInterstitialClient& adMob();
    ChartboostClient& chartboost();
    VideoAdClient& videoAds();
    GameServicesClient& gameServices();

    SimulatedAds& ads() { return *ads_; }
    SimulatedGameServices& games() { return *games_; }
    const ServiceSettings& settings() const { return settings_; }

    // The sequence numbers asked of the game's ad manager, kept for the console.
    // Only the latest are kept, so a long session nobody asks grows nothing.
    void noteAdRequest(int sequence) {
        if (adRequests_.size() >= kKeptRecords)
            adRequests_.erase(adRequests_.begin());
        adRequests_.push_back(sequence);
    }
    static constexpr size_t kKeptRecords = 256;
    std::vector<int> takeAdRequests() { return std::exchange(adRequests_, {}); }

private:
    void tick_(const FrameTime& t);

    ServiceSettings settings_;
    std::unique_ptr<SimulatedAds> ads_;
    std::unique_ptr<SimulatedGameServices> games_;
    std::vector<int> adRequests_;
};

// The simulated ad networks: what the console reads and steers.
class SimulatedAds {
public:
    SimulatedAds(World& engine, const ServiceSettings& settings);
    ~SimulatedAds();

    // Whether loads of a kind fill from now on; `false` also drops what is loaded.
    void setFill(AdKind kind, bool fill);
    void setSupported(bool supported);
    // End the ad on screen. Returns false when none is on screen.
    bool end(ShowResult result);
    std::optional<AdKind> playing() const;
    std::vector<AdKind> takeShown() { return std::exchange(shown_, {}); }
    int loads(AdKind kind) const { return kinds_[static_cast<int>(kind)].loads; }
    bool ready(AdKind kind) const { return kinds_[static_cast<int>(kind)].ready; }
    std::optional<BannerState> banner() const { return banner_; }
    // The extra parameters of the last banner or interstitial request.
    const std::vector<std::pair<std::string, std::string>>& lastRequestExtras() const {
        return extras_;
    }

    void tick(double now);

    BannerInterstitialClient& adMob();
    ChartboostClient& chartboost();
    VideoAdClient& videoAds();

private:
    friend class SimAdMobClient;
    friend class SimChartboostClient;
    friend class SimVideoAdClient;

    struct Kind {
        bool fill = true;
        bool loading = false;
        bool ready = false;
        double loadDue = 0;
        int loads = 0;
    };
    struct OnScreen {
        AdKind kind;
        bool video = false;
        double endsAt = 0;
        std::function<void(ShowResult)> onEnd; // called once, through the engine's queue
    };
    Kind& kind_(AdKind k) { return kinds_[static_cast<int>(k)]; }
    const Kind& kind_(AdKind k) const { return kinds_[static_cast<int>(k)]; }
    void startLoad_(AdKind k);
    void loadFinished_(AdKind k, bool filled);
    bool putOnScreen_(AdKind k, std::function<void(ShowResult)> onEnd);
    double now_() const { return now_value_; }

    World& world_;
    const ServiceSettings& settings_;
    std::array<Kind, kAdKindCount> kinds_{};
    bool supported_ = true;
    std::optional<OnScreen> onScreen_;
    std::vector<AdKind> shown_;
    std::optional<BannerState> banner_;
    std::vector<std::pair<std::string, std::string>> extras_;
    double now_value_ = 0;

    std::unique_ptr<class SimAdMobClient> adMob_;
    std::unique_ptr<class SimChartboostClient> chartboost_;
    std::unique_ptr<class SimVideoAdClient> videoAds_;
};

// The simulated game service: the local user, sign-in attempts and reported scores.
class SimulatedGameServices : public GameServicesClient {
public:
    SimulatedGameServices(World& engine, const ServiceSettings& settings);

    bool authenticated() const override { return authenticated_; }
    void authenticate(std::function<void(bool)> callback) override;
    void reportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> callback) override;
    void loadTopScores(const std::string& leaderboardId, int count,
                       std::function<void(bool, std::vector<BoardEntry>)> callback) override;
    // The board as the service keeps it: the rivals and the local user's best on that
    // leaderboard (once one was received), best first; equal scores keep the rivals first.
    std::vector<BoardEntry> board(const std::string& leaderboardId) const;

    void setAuthenticated(bool on) { authenticated_ = on; }
    // How the next sign-in attempt ends; later attempts follow the settings again.
    void setNextSignIn(bool ok) { nextSignIn_ = ok; }
    int attempts() const { return attempts_; }
    struct Score {
        int64_t score;
        std::string leaderboard;
    };
    const std::vector<Score>& scores() const { return scores_; }

    void tick(double now);

private:
    struct Pending {
        double due;
        bool signIn;
        bool ok;
        Score score;
        std::function<void(bool)> callback;
        std::function<void(bool, std::vector<BoardEntry>)> boardCallback; // a board request
        int count = 0;
    };
    World& world_;
    const ServiceSettings& settings_;
    bool authenticated_ = false;
    std::optional<bool> nextSignIn_;
    int attempts_ = 0;
    std::vector<Score> scores_;
    std::vector<Pending> pending_;
    double now_ = 0;
};

} // namespace garrison

#include "platform/clients/services.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/echo.h"
#include "platform/core/world.h"

namespace garrison {

namespace {

constexpr const char* kKindNames[kAdKindCount] = {"admob-interstitial", "chartboost-interstitial",
                                                 "chartboost-rewarded", "orvan-video", "orvan-rewarded"};

// Each engine's services. They are owned by a frame hook of their engine, so they go when the
// engine goes and the weak pointer reads empty; a later engine at the same address starts afresh.
std::vector<std::pair<World*, std::weak_ptr<Services>>>& registry() {
    static std::vector<std::pair<World*, std::weak_ptr<Services>>> all;
    return all;
}

// The file being read, for the messages of `bad`.
thread_local const std::string* gFile = nullptr;

[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw std::runtime_error((gFile ? *gFile : std::string("settings")) + ": /simulatedServices" + where + ": " + what);
}

// A number of seconds: at least `min`, or above it when `above` (a length of 0 is no advert).
double number(const nlohmann::json& o, const char* key, double fallback, double min, bool above = false) {
    if (!o.contains(key)) return fallback;
    const auto& v = o[key];
    if (!v.is_number()) bad(std::string("/") + key, "expected a number, got " + describeJson(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || (above ? !(d > min) : !(d >= min)))
        bad(std::string("/") + key,
            std::string(above ? "must be above " : "must be at least ") + formatNumber(min) + ", got " + formatNumber(d));
    return d;
}

bool flag(const nlohmann::json& o, const char* key, bool fallback) {
    if (!o.contains(key)) return fallback;
    const auto& v = o[key];
    if (!v.is_boolean()) bad(std::string("/") + key, "expected a boolean, got " + describeJson(v));
    return v.get<bool>();
}

int integer(const nlohmann::json& o, const char* key, int fallback, int min) {
    if (!o.contains(key)) return fallback;
    const auto& v = o[key];
    if (!v.is_number_integer()) bad(std::string("/") + key, "expected an integer, got " + describeJson(v));
    auto i = v.get<int64_t>();
    if (i < min || i > 1'000'000'000) bad(std::string("/") + key, "out of range: " + std::to_string(i));
    return static_cast<int>(i);
}

} // namespace

const char* adKindName(AdKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<AdKind> adKindFromName(std::string_view name) {
    for (int i = 0; i < kAdKindCount; ++i)
        if (name == kKindNames[i]) return static_cast<AdKind>(i);
    return std::nullopt;
}

ServiceSettings ServiceSettings::from(const nlohmann::json& settings, const std::string& file) {
    gFile = &file;
    struct Reset {
        ~Reset() { gFile = nullptr; }
    } reset;
    ServiceSettings s;
    const nlohmann::json* section =
        settingsRecord(settings, file, "simulatedServices",
                       {"loadLatency", "fill", "videoLength", "interstitialLength", "chartboostReward",
                        "videoAdsSupported", "signedInAtStart", "signInSucceeds", "signInLatency", "reportLatency",
                        "screenWidth", "screenHeight"});
    if (!section) return s;
    const auto& o = *section;
    s.loadLatency = number(o, "loadLatency", s.loadLatency, 0);
    s.videoLength = number(o, "videoLength", s.videoLength, 0, /*above=*/true);
    s.interstitialLength = number(o, "interstitialLength", s.interstitialLength, 0, /*above=*/true);
    s.chartboostReward = integer(o, "chartboostReward", s.chartboostReward, 0);
    s.videoAdsSupported = flag(o, "videoAdsSupported", s.videoAdsSupported);
    s.signedInAtStart = flag(o, "signedInAtStart", s.signedInAtStart);
    s.signInSucceeds = flag(o, "signInSucceeds", s.signInSucceeds);
    s.signInLatency = number(o, "signInLatency", s.signInLatency, 0);
    s.reportLatency = number(o, "reportLatency", s.reportLatency, 0);
    s.screenWidth = integer(o, "screenWidth", s.screenWidth, 1);
    s.screenHeight = integer(o, "screenHeight", s.screenHeight, 1);
    if (o.contains("fill")) {
        const auto& f = o["fill"];
        if (!f.is_object()) bad("/fill", "expected an object of kinds, got " + describeJson(f));
        for (auto& [key, value] : f.items()) {
            auto kind = adKindFromName(key);
            if (!kind) bad("/fill/" + echo(key), "unknown advert kind (expected admob-interstitial, chartboost-interstitial, "
                                           "chartboost-rewarded, orvan-video or orvan-rewarded)");
            if (!value.is_boolean()) bad("/fill/" + key, "expected a boolean, got " + describeJson(value));
            s.fill[static_cast<int>(*kind)] = value.get<bool>();
        }
    }
    return s;
}

Services::Services(World& engine)
    : settings_(ServiceSettings::from(engine.settings(), engine.settingsFile())),
      ads_(std::make_unique<SimulatedAds>(engine, settings_)),
      games_(std::make_unique<SimulatedGameServices>(engine, settings_)) {}

Services::~Services() = default;

Services& Services::of(World& engine) {
    auto& all = registry();
    for (auto& [owner, weak] : all)
        if (owner == &engine)
            if (auto s = weak.lock()) return *s;
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    auto s = std::make_shared<Services>(engine);
    // The hook owns the services: they live exactly as long as the engine's hooks. It is a
    // service hook: the networks go on while the game is suspended under their advert.
    engine.addServiceHook([s](const FrameTime& t) { s->tick_(t); });
    all.emplace_back(&engine, s);
    return *s;
}

BannerInterstitialClient& Services::adMob() { return ads_->adMob(); }
ChartboostClient& Services::chartboost() { return ads_->chartboost(); }
VideoAdClient& Services::videoAds() { return ads_->videoAds(); }
GameServicesClient& Services::gameServices() { return *games_; }

void Services::tick_(const FrameTime& t) {
    ads_->tick(t.realTime);
    games_->tick(t.realTime);
}

// --- game services --------------------------------------------------------------------------

SimulatedGameServices::SimulatedGameServices(World& engine, const ServiceSettings& settings)
    : world_(engine), settings_(settings), authenticated_(settings.signedInAtStart) {}

void SimulatedGameServices::authenticate(std::function<void(bool)> callback) {
    ++attempts_;
    bool ok = nextSignIn_.value_or(settings_.signInSucceeds);
    nextSignIn_.reset();
    pending_.push_back({now_ + settings_.signInLatency, true, ok, {}, std::move(callback)});
}

void SimulatedGameServices::reportScore(int64_t score, const std::string& leaderboardId,
                                        std::function<void(bool)> callback) {
    // The service takes reports from a signed-in user only; anyone else gets a failure.
    pending_.push_back({now_ + settings_.reportLatency, false, authenticated_, {score, leaderboardId},
                        std::move(callback)});
}

void SimulatedGameServices::tick(double now) {
    now_ = now;
    if (pending_.empty()) return;
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].due > now) {
            ++i;
            continue;
        }
        Pending p = std::move(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        bool ok = p.ok;
        if (p.signIn) {
            if (ok) authenticated_ = true;
        } else if (ok && authenticated_) {
            scores_.push_back(p.score);
        } else {
            ok = false;
        }
        if (p.callback) world_.post([cb = std::move(p.callback), ok] { cb(ok); });
    }
}

} // namespace garrison

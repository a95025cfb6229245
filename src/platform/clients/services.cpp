/*
 * Checks the simulated services' settings, keeps one Services per engine and plays the game
 * service behind a leaderboard. Services::of builds the object on first use and ties it to a hook
 * of the engine, which from then on ticks the adverts and the game service. A sign-in, report or
 * board request only joins a queue with a due time; the game service's tick settles it once that
 * time has come and posts the answer through the engine.
 */
#include "platform/clients/services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/echo.h"
#include "platform/core/world.h"

namespace garrison {

namespace {

// The order must follow AdKind, since adKindName and adKindFromName convert between position and
// kind. The same names are the keys of the "fill" setting.
constexpr const char* kKindNames[kAdKindCount] = {"admob-interstitial", "chartboost-interstitial",
                                                  "chartboost-rewarded", "orvan-video",
                                                  "orvan-rewarded"};

// Each engine's services. They are owned by a frame hook of their engine, so they go when the
// engine goes and the weak pointer reads empty; a later engine at the same address starts afresh.
std::vector<std::pair<World*, std::weak_ptr<Services>>>& registry() {
    static std::vector<std::pair<World*, std::weak_ptr<Services>>> all;
    return all;
}

// The file being read, for the messages of `bad`.
thread_local const std::string* gFile = nullptr;

[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw std::runtime_error((gFile ? *gFile : std::string("settings")) + ": /simulatedServices" +
                             where + ": " + what);
}

// A number of seconds: at least `min`, or above it when `above` (a length of 0 is no advert).
double number(const nlohmann::json& o, const char* key, double fallback, double min,
              bool above = false) {
    if (!o.contains(key))
        return fallback;
    const auto& v = o[key];
    if (!v.is_number())
        bad(std::string("/") + key, "expected a number, got " + describeSettingValue(v));
    double d = v.get<double>();
    // The bound itself is allowed unless `above` is set: with min 0, a loadLatency of 0 passes
    // while a videoLength of 0 throws.
    if (!std::isfinite(d) || (above ? !(d > min) : !(d >= min)))
        bad(std::string("/") + key, std::string(above ? "must be above " : "must be at least ") +
                                        formatNumber(min) + ", got " + formatNumber(d));
    return d;
}

bool flag(const nlohmann::json& o, const char* key, bool fallback) {
    if (!o.contains(key))
        return fallback;
    const auto& v = o[key];
    if (!v.is_boolean())
        bad(std::string("/") + key, "expected a boolean, got " + describeSettingValue(v));
    return v.get<bool>();
}

int integer(const nlohmann::json& o, const char* key, int fallback, int min) {
    if (!o.contains(key))
        return fallback;
    const auto& v = o[key];
    if (!v.is_number_integer())
        bad(std::string("/") + key, "expected an integer, got " + describeSettingValue(v));
    // a number past the signed 64 bits is kept unsigned by the parser: read as signed it would
    // wrap (2^64 - 1 to -1), so its range is judged, and it is shown, as the file wrote it
    const bool huge = v.is_number_unsigned() && v.get<uint64_t>() > 1'000'000'000;
    // A huge value is not read at all: the 0 is never returned, because `huge` alone makes the
    // next test throw.
    const int64_t i = huge ? 0 : v.get<int64_t>();
    if (huge || i < min || i > 1'000'000'000)
        bad(std::string("/") + key, "out of range: " + v.dump());
    return static_cast<int>(i);
}

} // namespace

const char* adKindName(AdKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

std::optional<AdKind> adKindFromName(std::string_view name) {
    for (int i = 0; i < kAdKindCount; ++i)
        if (name == kKindNames[i])
            return static_cast<AdKind>(i);
    return std::nullopt;
}

ServiceSettings ServiceSettings::from(const nlohmann::json& settings, const std::string& file) {
    // The pointer borrows the caller's string for the length of this call. Reset clears it on a
    // normal return and on a throw, so no later message reads a string that is gone.
    gFile = &file;
    struct Reset {
        ~Reset() { gFile = nullptr; }
    } reset;
    ServiceSettings s;
    const nlohmann::json* section = settingsRecord(
        settings, file, "simulatedServices",
        {"loadLatency", "fill", "videoLength", "interstitialLength", "chartboostReward",
         "videoAdsSupported", "signedInAtStart", "signInSucceeds", "signInLatency", "reportLatency",
         "screenWidth", "screenHeight", "rivals", "playerName"});
    if (!section)
        return s;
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
    auto name = [](const nlohmann::json& v, const std::string& where) {
        if (!v.is_string())
            bad(where, "expected a string, got " + describeJson(v));
        std::string n = v.get<std::string>();
        if (n.empty() || n.size() > 24)
            bad(where, "expected a name of 1 to 24 characters, got \"" + echo(n) + "\"");
        return n;
    };
    if (o.contains("playerName"))
        s.playerName = name(o["playerName"], "/playerName");
    if (o.contains("rivals")) {
        const auto& list = o["rivals"];
        if (!list.is_array())
            bad("/rivals", "expected a list of {\"name\", \"score\"}, got " + describeJson(list));
        // A given list replaces the default rivals rather than adding to them; an empty list
        // leaves a board that can hold only the local user.
        s.rivals.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/rivals/" + std::to_string(i);
            const auto& r = list[i];
            if (!r.is_object())
                bad(at, "expected {\"name\", \"score\"}, got " + describeJson(r));
            for (auto& [key, value] : r.items())
                if (key != "name" && key != "score")
                    bad(at + "/" + echo(key), "unknown field (expected name or score)");
            if (!r.contains("name"))
                bad(at, "missing \"name\"");
            // `contains` comes first because reading a missing key of a const JSON object is
            // undefined behaviour.
            if (!r.contains("score") || !r["score"].is_number_integer())
                bad(at + "/score",
                    "expected an integer, got " +
                        (r.contains("score") ? describeJson(r["score"]) : "nothing"));
            s.rivals.push_back({name(r["name"], at + "/name"), r["score"].get<int64_t>()});
        }
    }
    // Kinds left out keep their default of true, so {"orvan-video": false} turns off that kind
    // alone.
    if (o.contains("fill")) {
        const auto& f = o["fill"];
        if (!f.is_object())
            bad("/fill", "expected an object of kinds, got " + describeSettingValue(f));
        for (auto& [key, value] : f.items()) {
            auto kind = adKindFromName(key);
            if (!kind)
                bad("/fill/" + echo(key),
                    "unknown advert kind (expected admob-interstitial, chartboost-interstitial, "
                    "chartboost-rewarded, orvan-video or orvan-rewarded)");
            if (!value.is_boolean())
                bad("/fill/" + echo(key), "expected a boolean, got " + describeSettingValue(value));
            s.fill[static_cast<int>(*kind)] = value.get<bool>();
        }
    }
    return s;
}

// The simulated board's regulars, when the settings name none.
std::vector<ServiceSettings::Rival> ServiceSettings::defaultRivals() {
    return {{"Sgt. Kestrel", 640},
            {"Dune Fox", 410},
            {"Ironside", 265},
            {"Viper 6", 150},
            {"Rookie Tam", 60}};
}

// Members are initialised in the order the class declares them, so settings_ is complete when the
// two simulators take their reference to it. Declaring it below them would hand them an object not
// yet built.
Services::Services(World& engine)
    : settings_(ServiceSettings::from(engine.settings(), engine.settingsFile())),
      ads_(std::make_unique<SimulatedAds>(engine, settings_)),
      games_(std::make_unique<SimulatedGameServices>(engine, settings_)) {}

Services::~Services() = default;

Services& Services::of(World& engine) {
    auto& all = registry();
    for (auto& [owner, weak] : all)
        if (owner == &engine)
            if (auto s = weak.lock())
                return *s;
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    // The constructor throws on bad settings. Nothing has been hooked or registered by then, so
    // the next call starts over.
    auto s = std::make_shared<Services>(engine);
    // The hook owns the services: they live exactly as long as the engine's hooks. It is a
    // service hook: the networks go on while the game is suspended under their advert.
    engine.addServiceHook([s](const FrameTime& t) { s->tick_(t); });
    all.emplace_back(&engine, s);
    // The reference outlasts the local pointer because the hook holds its own share; it is valid
    // only while the engine keeps that hook.
    return *s;
}

BannerInterstitialClient& Services::adMob() {
    return ads_->adMob();
}
ChartboostClient& Services::chartboost() {
    return ads_->chartboost();
}
VideoAdClient& Services::videoAds() {
    return ads_->videoAds();
}
GameServicesClient& Services::gameServices() {
    return *games_;
}

void Services::tick_(const FrameTime& t) {
    ads_->tick(t.realTime);
    games_->tick(t.realTime);
}

// --- game services --------------------------------------------------------------------------

SimulatedGameServices::SimulatedGameServices(World& engine, const ServiceSettings& settings)
    : world_(engine), settings_(settings), authenticated_(settings.signedInAtStart) {}

// The outcome is settled now, not when the answer falls due: a result set by setNextSignIn is used
// up by this attempt, otherwise signInSucceeds decides. With now_ at 10 and a latency of 0.5, the
// answer is due at 10.5.
void SimulatedGameServices::authenticate(std::function<void(bool)> callback) {
    ++attempts_;
    bool ok = nextSignIn_.value_or(settings_.signInSucceeds);
    nextSignIn_.reset();
    pending_.push_back({now_ + settings_.signInLatency, true, ok, {}, std::move(callback)});
}

// The sign-in state is taken here and tested again in tick, so the user must be signed in at both
// moments. Signing in while the report waits does not rescue it.
void SimulatedGameServices::reportScore(int64_t score, const std::string& leaderboardId,
                                        std::function<void(bool)> callback) {
    // The service takes reports from a signed-in user only; anyone else gets a failure.
    pending_.push_back({now_ + settings_.reportLatency,
                        false,
                        authenticated_,
                        {score, leaderboardId},
                        std::move(callback)});
}

void SimulatedGameServices::loadTopScores(
    const std::string& leaderboardId, int count,
    std::function<void(bool, std::vector<BoardEntry>)> callback) {
    // tick recognises a board request by its boardCallback, so the plain callback stays empty. A
    // negative count becomes 0, which can still succeed but brings no entries.
    Pending p{now_ + settings_.reportLatency,
              false,
              authenticated_,
              {0, leaderboardId},
              {},
              std::move(callback),
              std::max(0, count)};
    pending_.push_back(std::move(p));
}

std::vector<GameServicesClient::BoardEntry>
SimulatedGameServices::board(const std::string& leaderboardId) const {
    std::vector<BoardEntry> entries;
    for (const auto& r : settings_.rivals)
        entries.push_back({r.name, r.score, false});
    // `any` tells "no score yet" from a best of 0, so a first score of 0 or below still puts the
    // user on the board.
    bool any = false;
    int64_t best = 0;
    for (const Score& s : scores_)
        if (s.leaderboard == leaderboardId && (!any || s.score > best)) {
            best = s.score;
            any = true;
        }
    if (any)
        entries.push_back({settings_.playerName, best, true});
    // The user was appended last and the sort is stable, so a tie goes to the rival: with the
    // default rivals, a best of 410 comes third, behind Dune Fox.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
    return entries;
}

void SimulatedGameServices::tick(double now) {
    // Set before the early return, because new requests count their latency from now_ even after a
    // spell with nothing pending.
    now_ = now;
    if (pending_.empty())
        return;
    // Requests that are due are handled in the order they were made, not by due time. After an
    // erase `i` stays put, since the next request has moved into that slot.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].due > now) {
            ++i;
            continue;
        }
        Pending p = std::move(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        bool ok = p.ok;
        if (p.boardCallback) {
            // read when the answer comes, as a service answers with the board it has then
            std::vector<BoardEntry> entries;
            ok = ok && authenticated_;
            if (ok) {
                entries = board(p.score.leaderboard);
                if (entries.size() > static_cast<size_t>(p.count))
                    entries.resize(static_cast<size_t>(p.count));
            }
            world_.post([cb = std::move(p.boardCallback), ok, e = std::move(entries)]() mutable {
                cb(ok, std::move(e));
            });
            continue;
        }
        // A failed sign-in leaves the flag alone, so a user who is already signed in stays so.
        if (p.signIn) {
            if (ok)
                authenticated_ = true;
        } else if (ok && authenticated_) {
            // Stored before the callback is posted, so a board read from that callback already
            // counts this score.
            scores_.push_back(p.score);
        } else {
            ok = false;
        }
        // A sign-in or report may come without a callback; its effect has been applied all the
        // same.
        if (p.callback)
            world_.post([cb = std::move(p.callback), ok] { cb(ok); });
    }
}

} // namespace garrison

#include "leaderboard/leaderboard.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "platform/clients/services.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

Ref<Leaderboard> Leaderboard::instance;

// The identifier the game-services console issued: 18 letters and digits.
std::string Leaderboard::fromSettings(const nlohmann::json& settings, const std::string& file) {
    const nlohmann::json* section =
        settingsRecord(settings, file, "leaderboard", {"LEADERBOARDS_SCORE"});
    if (!section || !section->contains("LEADERBOARDS_SCORE"))
        return {};
    const auto& lb = *section;
    const auto& v = lb["LEADERBOARDS_SCORE"];
    if (!v.is_string())
        throw std::runtime_error(file +
                                 ": /leaderboard/LEADERBOARDS_SCORE: expected a string, got " +
                                 describeSettingValue(v));
    std::string id = v.get<std::string>();
    bool letters = true;
    for (char c : id)
        letters = letters && std::isalnum(static_cast<unsigned char>(c));
    // The value itself is never repeated: an operator may have pasted a secret here.
    if (id.size() != 18 || !letters)
        throw std::runtime_error(
            file + ": /leaderboard/LEADERBOARDS_SCORE: expected 18 letters and digits, got " +
            describeSettingValue(v) + (letters ? "" : ", not all letters and digits"));
    return id;
}

void Leaderboard::awake() {
    // Throws on a bad section before the instance is claimed, so a component without a valid
    // setting never becomes the shared one.
    LEADERBOARDS_SCORE = fromSettings(engine().settings(), engine().settingsFile());
    MakeSingleton();
}

void Leaderboard::start() {
    Login();
}

void Leaderboard::MakeSingleton() {
    if (instance) {
        // The duplicate gives up its whole object, not just this component, and leaves `instance`
        // pointing at the first.
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(object());
}

void Leaderboard::Login() {
    auto& games = Services::of(engine()).gameServices();
    if (games.authenticated())
        return;
    games.authenticate([](bool) {}); // a failed sign-in is neither logged nor shown
}

// Signs in when signed out; it never signs the player out.
void Leaderboard::ConnectOrDisconnectOnGooglePlayGames() {
    Login();
}

void Leaderboard::OpenLeaderboardsScore() {
    // The service has no leaderboard screen here; reading the flag is all there is to do.
    (void)Services::of(engine()).gameServices().authenticated();
}

void Leaderboard::ReportScore(int score) {
    auto& games = Services::of(engine()).gameServices();
    if (!games.authenticated())
        return; // dropped, not queued
    games.reportScore(static_cast<int64_t>(score), LEADERBOARDS_SCORE, [](bool) {});
}

void Leaderboard::loadBoard(
    int count, std::function<void(bool, std::vector<GameServicesClient::BoardEntry>)> done) {
    // the service answers a signed-out user with a failure, later, as it answers everything
    Services::of(engine()).gameServices().loadTopScores(LEADERBOARDS_SCORE, count, std::move(done));
}

void Leaderboard::describe(Describer<Leaderboard>& d) {
    d.shared("instance", &Leaderboard::instance)
        .hidden("LEADERBOARDS_SCORE", &Leaderboard::LEADERBOARDS_SCORE);
    d.op("Login", &Leaderboard::Login)
        .op("ConnectOrDisconnectOnGooglePlayGames",
            &Leaderboard::ConnectOrDisconnectOnGooglePlayGames)
        .op("OpenLeaderboardsScore", &Leaderboard::OpenLeaderboardsScore)
        .op("ReportScore", &Leaderboard::ReportScore);
}

} // namespace garrison

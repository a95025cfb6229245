#pragma once
// Signs the player in to the game service when the game starts and reports scores to the
// game's leaderboard. One per run: the first claims the class-wide instance when created, later
// duplicates destroy their objects, and the survivor outlives scene loads. Whether the player is
// signed in is the game-services client's to know, never this class's.
#include <functional>
#include <string>
#include <vector>

#include "platform/clients/game_services_client.h"
#include "platform/core/component.h"

namespace garrison {

class Leaderboard : public Component {
public:
    static Ref<Leaderboard> instance;

    void Login();
    void ConnectOrDisconnectOnGooglePlayGames();
    void OpenLeaderboardsScore();
    // Reports `score` to the game's leaderboard while signed in; signed out it is dropped. The
    // level's reward summary reports its total through it when it first shows.
    void ReportScore(int score);

    // The game's leaderboard, best first, as the board screen shows it: `success` false with no
    // entries while signed out or when the service cannot answer. `done` runs later, between
    // frames, as every callback of the game-services client does.
    void
    loadBoard(int count,
              std::function<void(bool success, std::vector<GameServicesClient::BoardEntry>)> done);

    static void describe(Describer<Leaderboard>& d);

    // The identifier the "leaderboard" section of the deployment settings names, or empty when
    // it names none; a bad section throws "FILE: /leaderboard/KEY: reason".
    static std::string fromSettings(const nlohmann::json& settings, const std::string& file);

private:
    // The leaderboard's identifier, from the deployment settings ("leaderboard" in settings.json).
    std::string LEADERBOARDS_SCORE;

    void awake() override;
    void start() override;
    void MakeSingleton();
};

} // namespace garrison

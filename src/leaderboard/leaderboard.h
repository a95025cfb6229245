#pragma once
// Signs the player in to the game service when the game starts and reports scores to the
// game's leaderboard. One per run: the first claims the class-wide instance when created, later
// duplicates destroy their objects, and the survivor outlives scene loads. Whether the player is
// signed in is the game-services client's to know, never this class's.
#include <string>

#include "platform/core/component.h"

namespace garrison {

class Leaderboard : public Component {
public:
    static Ref<Leaderboard> instance;

    void Login();
    void ConnectOrDisconnectOnGooglePlayGames();
    void OpenLeaderboardsScore();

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
    void ReportScore(int score);
};

} // namespace garrison

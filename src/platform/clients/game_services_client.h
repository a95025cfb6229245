#pragma once
// The game-services client: the local user's sign-in, score reports to a leaderboard and the
// leaderboard's top entries. Callbacks run later on the main thread, between frames, exactly
// once each.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace garrison {

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;
    // The local user's authenticated flag.
    virtual bool authenticated() const = 0;
    virtual void authenticate(std::function<void(bool success)> callback) = 0;
    virtual void reportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> callback) = 0;

    // One line of a leaderboard: best score first; `player` marks the local user's own line.
    struct BoardEntry {
        std::string name;
        int64_t score = 0;
        bool player = false;
    };
    // The top `count` entries of a leaderboard, best first, for a signed-in user; a signed-out
    // user or a failed request gets `success` false and no entries.
    virtual void
    loadTopScores(const std::string& leaderboardId, int count,
                  std::function<void(bool success, std::vector<BoardEntry> entries)> callback) = 0;
};

} // namespace garrison

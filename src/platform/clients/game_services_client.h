#pragma once
// The game-services client: the local user's sign-in and score reports to a leaderboard.
// Callbacks run later on the main thread, between frames, exactly once each.
#include <cstdint>
#include <functional>
#include <string>

namespace garrison {

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;
    // The local user's authenticated flag.
    virtual bool authenticated() const = 0;
    virtual void authenticate(std::function<void(bool success)> callback) = 0;
    virtual void reportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> callback) = 0;
};

} // namespace garrison

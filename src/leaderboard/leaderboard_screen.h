#pragma once
// The leaderboard as the player sees it: a board panel the main menu opens, listing the best
// scores of the game's leaderboard (the player's own line marked) while signed in, and saying so
// with a Sign in control while signed out. The board comes from the game-services client through
// the run's Leaderboard; it is asked for again whenever the sign-in state changes while the panel
// is open, so signing in from the panel fills it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace garrison {

class LeaderboardScreen : public Component {
public:
    ObjectRef BoardPanel;               // shown by ShowBoard, hidden by CloseBoard
    Ref<Text> BoardStatus;              // the sign-in state, or what the board is waiting for
    ObjectRef SignInButton;             // shown while signed out
    std::vector<Ref<Text>> BoardNames;  // one line each, best first: "1. NAME"
    std::vector<Ref<Text>> BoardScores; // the score of the same line
    std::vector<ObjectRef> BoardMarks;  // the highlight of a line, shown on the player's own

    void ShowBoard();
    void CloseBoard();
    void SignIn();

    void update() override;
    static void describe(Describer<LeaderboardScreen>& d);

private:
    enum class State {
        closed,
        signedOut,
        signingIn,
        signInFailed,
        loading,
        shown,
        failed,
        unavailable
    };
    State state_ = State::closed;
    bool wasSignedIn_ = false;
    uint64_t request_ = 0; // answers to an older request are dropped

    bool signedIn_();
    void refresh_();
    void clearRows_();
    void say_(const std::string& text);
};

} // namespace garrison

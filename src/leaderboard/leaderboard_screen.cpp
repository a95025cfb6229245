/*
 * Drives the board panel as a small state machine: opening it refreshes, which ends signed out,
 * unavailable or loading, and the reply then fills the rows or reports a failure. Replies come
 * back between frames, so each callback holds a reference to the screen and checks that it is
 * still wanted before touching anything. A successful sign-in is not handled in its callback; the
 * per-frame update notices the change and refreshes.
 */
#include "leaderboard/leaderboard_screen.h"

#include "leaderboard/leaderboard.h"
#include "platform/clients/services.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace garrison {

void LeaderboardScreen::describe(Describer<LeaderboardScreen>& d) {
    d.field("BoardPanel", &LeaderboardScreen::BoardPanel)
        .field("BoardStatus", &LeaderboardScreen::BoardStatus)
        .field("SignInButton", &LeaderboardScreen::SignInButton)
        .field("BoardNames", &LeaderboardScreen::BoardNames)
        .field("BoardScores", &LeaderboardScreen::BoardScores)
        .field("BoardMarks", &LeaderboardScreen::BoardMarks);
    d.op("ShowBoard", &LeaderboardScreen::ShowBoard)
        .op("CloseBoard", &LeaderboardScreen::CloseBoard)
        .op("SignIn", &LeaderboardScreen::SignIn);
}

bool LeaderboardScreen::signedIn_() {
    return Services::of(engine()).gameServices().authenticated();
}

void LeaderboardScreen::say_(const std::string& text) {
    if (Text* t = BoardStatus.get())
        t->text = text;
}

// Rows keep their text until overwritten, so they are emptied before each load: with 10 rows and 3
// entries, rows 4 to 10 stay blank.
void LeaderboardScreen::clearRows_() {
    for (auto& n : BoardNames)
        if (Text* t = n.get())
            t->text.clear();
    for (auto& s : BoardScores)
        if (Text* t = s.get())
            t->text.clear();
    for (auto& m : BoardMarks)
        if (Object* o = m.get())
            o->setActive(false);
}

void LeaderboardScreen::ShowBoard() {
    if (Object* panel = BoardPanel.get())
        panel->setActive(true);
    refresh_();
}

void LeaderboardScreen::CloseBoard() {
    if (Object* panel = BoardPanel.get())
        panel->setActive(false);
    state_ = State::closed;
    // Outdates a load still on its way, so its reply cannot write into a closed board or set the
    // state back to shown.
    ++request_;
}

// Signs in from the board. The run's Leaderboard signs in silently and forgets how it went; here
// the player asked, so a failure is said and the control stays for another try.
void LeaderboardScreen::SignIn() {
    auto& games = Services::of(engine()).gameServices();
    if (games.authenticated())
        return;
    state_ = State::signingIn;
    say_("Signing in...");
    if (Object* b = SignInButton.get())
        b->setActive(false);
    // The screen may be destroyed before the answer arrives; the reference then yields null, where
    // a captured this would dangle.
    Ref<LeaderboardScreen> self = this;
    games.authenticate([self](bool ok) {
        LeaderboardScreen* s = self.get();
        // Closing or reopening the board changes the state, so a failure that arrives after that
        // is dropped silently.
        if (!s || ok || s->state_ != State::signingIn)
            return; // success shows in update
        s->state_ = State::signInFailed;
        s->say_("Sign-in failed. Check your connection and try again.");
        if (Object* b = s->SignInButton.get())
            b->setActive(true);
    });
}

void LeaderboardScreen::refresh_() {
    // An earlier load is stale from here on: if request 4 is loading and this makes 5, the reply
    // to 4 is dropped even when it arrives last.
    ++request_;
    clearRows_();
    // Stored before the early returns, so update() refreshes once per change and not on every
    // frame.
    wasSignedIn_ = signedIn_();
    Leaderboard* lb = Leaderboard::instance.get();
    if (!wasSignedIn_) {
        state_ = State::signedOut;
        say_("Not signed in. Sign in to see the board and post your scores.");
        if (Object* b = SignInButton.get())
            b->setActive(true);
        return;
    }
    if (Object* b = SignInButton.get())
        b->setActive(false);
    // The board is loaded through the run's single instance, so being signed in is not enough
    // without it.
    if (!lb) {
        state_ = State::unavailable;
        say_("Signed in. The leaderboard is not available right now.");
        return;
    }
    state_ = State::loading;
    say_("Signed in. Loading the board...");
    const uint64_t request = request_;
    Ref<LeaderboardScreen> self = this;
    // One entry is asked for per name row; the score and mark lists may be shorter, hence their
    // own bounds checks below.
    const int count = static_cast<int>(BoardNames.size());
    lb->loadBoard(count,
                  [self, request](bool ok, std::vector<GameServicesClient::BoardEntry> entries) {
                      LeaderboardScreen* s = self.get();
                      if (!s || request != s->request_)
                          return;
                      if (!ok) {
                          s->state_ = State::failed;
                          s->say_("Signed in. The board could not be loaded; try again later.");
                          return;
                      }
                      s->state_ = State::shown;
                      // Points into entries, which live only until this callback returns, so it
                      // must not be stored on the screen.
                      const GameServicesClient::BoardEntry* mine = nullptr;
                      for (size_t i = 0; i < entries.size(); ++i) {
                          const auto& e = entries[i];
                          if (i < s->BoardNames.size())
                              if (Text* t = s->BoardNames[i].get())
                                  t->text = std::to_string(i + 1) + ". " + e.name;
                          if (i < s->BoardScores.size())
                              if (Text* t = s->BoardScores[i].get())
                                  t->text = std::to_string(e.score);
                          if (i < s->BoardMarks.size())
                              if (Object* o = s->BoardMarks[i].get())
                                  o->setActive(e.player);
                          if (e.player)
                              mine = &e;
                      }
                      s->say_(mine ? "Signed in. Your best: " + std::to_string(mine->score)
                                   : "Signed in. Finish the war zone to post a score.");
                  });
}

// While the board is open it follows the sign-in state: signing in fills it, signing out empties
// it and offers the Sign in control again. Escape (the device's Back) closes it, as it closes the
// garage.
void LeaderboardScreen::update() {
    if (state_ == State::closed)
        return;
    Object* panel = BoardPanel.get();
    // A panel hidden by other means pauses the following without resetting the state; once shown
    // again, a sign-in change missed meanwhile is still picked up.
    if (!panel || !panel->shown())
        return;
    if (engine().input().keyDown(Key::Escape)) {
        CloseBoard();
        return;
    }
    if (signedIn_() != wasSignedIn_)
        refresh_();
}

} // namespace garrison

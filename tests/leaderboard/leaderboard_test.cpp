// The leaderboard: sign-in when the game starts, one per run, and score reports.
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "leaderboard/leaderboard.h"
#include "platform/clients/services.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

const char* kScene =
    R"({"name":"L","objects":[{"name":"Board","components":[{"type":"Leaderboard"}]}]})";

// Opening the scene creates the component without starting it, so setting the sign-in state here,
// before any frame runs, decides what the component finds when it starts. `board` is borrowed from
// the scene's object and is looked up once, so every later use relies on that object living on.
struct BoardWorld {
    explicit BoardWorld(bool signedIn = false, const std::string& dir = "/nonexistent") : w(dir) {
        w.open(kScene);
        games().setAuthenticated(signedIn);
        board = w.obj("Board").get<Leaderboard>();
    }
    SimulatedGameServices& games() { return Services::of(*w.engine).games(); }
    // The score goes through the type's op table by name instead of a direct call. The op takes a
    // plain number, so a resolver that finds no object is enough.
    void report(int score) {
        const OpInfo* op = board->type().op("ReportScore");
        struct NoObjects : Resolver {
            Object* resolve(std::string_view) const override { return nullptr; }
        } none;
        Json args[] = {score};
        op->call(board, args, none);
    }
    testing::World w;
    Leaderboard* board = nullptr;
};

TEST(Leaderboard, signs_in_when_it_first_becomes_active) {
    BoardWorld b;
    EXPECT_EQ(b.games().attempts(), 0);
    b.w.frames(1);
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_FALSE(b.games().authenticated()) << "the answer comes later";
    // Sixty frames are one second of game time, which is enough for the simulated service to
    // answer.
    b.w.frames(60);
    EXPECT_TRUE(b.games().authenticated());
    b.board->ConnectOrDisconnectOnGooglePlayGames(); // signed in: nothing, never a sign-out
    b.board->Login();
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_TRUE(b.games().authenticated());
}

TEST(Leaderboard, already_signed_in_makes_no_attempt) {
    // The constructor signs in before the first frame, so the component finds the player signed in
    // at its start.
    BoardWorld b(true);
    b.w.frames(60);
    EXPECT_EQ(b.games().attempts(), 0);
}

TEST(Leaderboard, failed_sign_in_is_not_retried_but_each_call_tries_again) {
    BoardWorld b;
    // This outcome applies to one attempt and has to be set before the first frame, because that
    // frame makes the attempt.
    b.games().setNextSignIn(false);
    b.w.frames(60);
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_FALSE(b.games().authenticated());
    b.w.frames(600);
    EXPECT_EQ(b.games().attempts(), 1);
    b.board->ConnectOrDisconnectOnGooglePlayGames();
    b.w.frames(60);
    EXPECT_EQ(b.games().attempts(), 2);
    EXPECT_TRUE(b.games().authenticated()) << "the settings' default (success) applies again";
    EXPECT_TRUE(b.w.log.empty()) << "sign-in results are neither logged nor shown";
}

TEST(Leaderboard, later_duplicate_removes_itself_and_the_first_survives_loads) {
    BoardWorld b;
    // The first board has to start and become the instance before the second scene opens;
    // otherwise there would be no earlier board for Board2 to yield to.
    b.w.frames(1);
    b.w.open(R"({"name":"M","objects":[{"name":"Board2","components":[{"type":"Leaderboard"}]}]})",
             "m.json");
    b.w.frames(60);
    EXPECT_EQ(b.w.engine->find("Board2"), nullptr);
    // `b.board` was taken before the second scene opened, so equal addresses show that the same
    // component lived through the load.
    EXPECT_EQ(Leaderboard::instance.get(), b.board);
    EXPECT_EQ(b.games().attempts(), 1) << "the duplicate never started, so it made no attempt";
}

TEST(Leaderboard, reports_reach_the_board_only_when_signed_in) {
    BoardWorld b;
    // Without this refusal the component's own sign-in would succeed within the 60 frames, and the
    // report of 500 would no longer be a signed-out one.
    b.games().setNextSignIn(false);
    b.w.frames(60);
    b.report(500); // signed out: dropped, not queued
    b.w.frames(60);
    EXPECT_TRUE(b.games().scores().empty());

    b.games().setAuthenticated(true);
    b.report(-7); // widened to 64 bits unchanged
    b.report(2147483647);
    b.w.frames(60);
    // Two entries and not three: signing in later does not bring the dropped 500 back.
    ASSERT_EQ(b.games().scores().size(), 2u);
    EXPECT_EQ(b.games().scores()[0].score, int64_t{-7});
    EXPECT_EQ(b.games().scores()[1].score, int64_t{2147483647});
    EXPECT_EQ(b.games().scores()[0].leaderboard, "");
}

TEST(Leaderboard, identifier_comes_from_the_settings_and_bad_ones_are_refused) {
    std::string dir = ::testing::TempDir() + "/garrison-board-settings";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a world reads the directory.
    std::ofstream(dir + "/settings.json")
        << R"({"leaderboard":{"LEADERBOARDS_SCORE":"CgkIabcdefghijEAQQ"}})";
    {
        // The inner block ends this world before the settings file is rewritten for the malformed
        // case.
        BoardWorld b(true, dir);
        b.report(3);
        b.w.frames(60);
        ASSERT_EQ(b.games().scores().size(), 1u);
        EXPECT_EQ(b.games().scores()[0].leaderboard, "CgkIabcdefghijEAQQ");
    }
    std::ofstream(dir + "/settings.json") << R"({"leaderboard":{"LEADERBOARDS_SCORE":"short id"}})";
    // Both building the world and opening the scene are inside the try, so the refusal may come
    // from either. The message has to carry the path of the setting at fault, which tells a reader
    // where in the file to look.
    try {
        testing::World w(dir);
        w.open(kScene);
        FAIL() << "a malformed identifier was taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/leaderboard/LEADERBOARDS_SCORE"), std::string::npos)
            << e.what();
    }
}

// The board the service keeps: the player's best on the game's leaderboard among the rivals from
// the settings, best first, the player's own line marked, cut to the lines asked for; nothing
// while signed out.
TEST(Leaderboard, the_board_ranks_the_players_best_among_the_rivals) {
    std::string dir = ::testing::TempDir() + "/garrison-board-rivals";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/settings.json")
        << R"({"leaderboard":{"LEADERBOARDS_SCORE":"CgkIabcdefghijEAQQ"},
        "simulatedServices":{"playerName":"Me","rivals":[{"name":"Ann","score":50},{"name":"Bo","score":300},
                                                         {"name":"Cy","score":120}]}})";
    BoardWorld b(true, dir);
    using Entry = GameServicesClient::BoardEntry;
    // The callback writes to a local by reference, so the answer has to arrive within the 60
    // frames run here. If none comes, the expectation fails and the caller gets false with an
    // empty list.
    auto load = [&](int count) {
        std::optional<std::pair<bool, std::vector<Entry>>> got;
        b.board->loadBoard(count,
                           [&](bool ok, std::vector<Entry> e) { got.emplace(ok, std::move(e)); });
        b.w.frames(60);
        EXPECT_TRUE(got) << "no answer";
        return got.value_or(std::pair<bool, std::vector<Entry>>{});
    };
    // One string holds order, mark and score, so a single comparison checks all three; the
    // player's line reads "Me*=120 ".
    auto names = [](const std::vector<Entry>& entries) {
        std::string out;
        for (const Entry& e : entries)
            out += e.name + (e.player ? "*" : "") + "=" + std::to_string(e.score) + " ";
        return out;
    };
    // A signed-in player who has reported nothing has no line at all, not one with a zero.
    EXPECT_EQ(names(load(6).second), "Bo=300 Cy=120 Ann=50 ");
    // The reports 40, 120 and 90 leave 120: the best counts, not the latest and not the sum.
    b.report(40);
    b.report(120); // ties with a rival: the rival keeps the higher line
    b.report(90);
    // This goes straight to the service under another identifier; counted here, 999 would have led
    // the board.
    b.games().reportScore(999, "SomeOtherBoard00aa", {}); // another board's score is not ours
    b.w.frames(60);
    auto [ok, entries] = load(6);
    EXPECT_TRUE(ok);
    EXPECT_EQ(names(entries), "Bo=300 Cy=120 Me*=120 Ann=50 ");
    // The cut comes after the ranking, so the player in third place drops off and gets no reserved
    // line.
    EXPECT_EQ(names(load(2).second), "Bo=300 Cy=120 ");

    // Signed out, the callback still runs, but with false and no entries, although the earlier
    // scores were accepted.
    b.games().setAuthenticated(false);
    auto [signedOutOk, none] = load(6);
    EXPECT_FALSE(signedOutOk);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace garrison

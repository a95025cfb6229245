// The leaderboard: sign-in when the game starts, one per run, and score reports.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "leaderboard/leaderboard.h"
#include "platform/clients/services.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

const char* kScene = R"({"name":"L","objects":[{"name":"Board","components":[{"type":"Leaderboard"}]}]})";

// A world holding the one-component scene, with its simulated game services and the component
// within reach; each test builds its own.
struct BoardWorld {
    // The scene must be open before the component can be looked up. The sign-in state is set
    // before any frame runs, because the component makes its attempt on the first frame: set
    // later, it would not stop that attempt.
    explicit BoardWorld(bool signedIn = false, const std::string& dir = "/nonexistent") : w(dir) {
        w.open(kScene);
        games().setAuthenticated(signedIn);
        board = w.obj("Board").get<Leaderboard>();
    }
    SimulatedGameServices& games() { return Services::of(*w.engine).games(); }
    // Goes through the type's operation table, by name and with a JSON argument, instead of
    // calling the method directly, so the conversion from JSON is tested too. A score names no
    // object, so the resolver can answer null to everything.
    void report(int score) {
        const OpInfo* op = board->type().op("ReportScore");
        struct NoObjects : Resolver {
            Object* resolve(std::string_view) const override { return nullptr; }
        } none;
        Json args[] = {score};
        op->call(board, args, none);
    }
    testing::World w;
    // Points at the component inside the world and does not own it.
    Leaderboard* board = nullptr;
};

TEST(Leaderboard, signs_in_when_it_first_becomes_active) {
    BoardWorld b;
    EXPECT_EQ(b.games().attempts(), 0);
    b.w.frames(1);
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_FALSE(b.games().authenticated()) << "the answer comes later";
    b.w.frames(60);
    EXPECT_TRUE(b.games().authenticated());
    b.board->ConnectOrDisconnectOnGooglePlayGames(); // signed in: nothing, never a sign-out
    b.board->Login();
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_TRUE(b.games().authenticated());
}

TEST(Leaderboard, already_signed_in_makes_no_attempt) {
    BoardWorld b(true);
    b.w.frames(60);
    EXPECT_EQ(b.games().attempts(), 0);
}

TEST(Leaderboard, failed_sign_in_is_not_retried_but_each_call_tries_again) {
    BoardWorld b;
    // The refusal holds for one attempt only: the second attempt below succeeds without setting
    // this again.
    b.games().setNextSignIn(false);
    b.w.frames(60);
    EXPECT_EQ(b.games().attempts(), 1);
    EXPECT_FALSE(b.games().authenticated());
    // Ten times the wait that settled the first attempt, so an automatic retry would have time to
    // show in the count.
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
    b.w.frames(1);
    // Opens a second scene over the first. The first component outlives the change, which keeps
    // the pointer in the fixture usable below.
    b.w.open(R"({"name":"M","objects":[{"name":"Board2","components":[{"type":"Leaderboard"}]}]})", "m.json");
    b.w.frames(60);
    EXPECT_EQ(b.w.engine->find("Board2"), nullptr);
    EXPECT_EQ(Leaderboard::instance.get(), b.board);
    EXPECT_EQ(b.games().attempts(), 1) << "the duplicate never started, so it made no attempt";
}

TEST(Leaderboard, reports_reach_the_board_only_when_signed_in) {
    BoardWorld b;
    b.games().setNextSignIn(false);
    b.w.frames(60);
    b.report(500); // signed out: dropped, not queued
    b.w.frames(60);
    EXPECT_TRUE(b.games().scores().empty());

    b.games().setAuthenticated(true);
    b.report(-7); // widened to 64 bits unchanged
    // The largest 32-bit int, the upper edge of what a score argument can carry.
    b.report(2147483647);
    b.w.frames(60);
    ASSERT_EQ(b.games().scores().size(), 2u);
    EXPECT_EQ(b.games().scores()[0].score, int64_t{-7});
    EXPECT_EQ(b.games().scores()[1].score, int64_t{2147483647});
    EXPECT_EQ(b.games().scores()[0].leaderboard, "");
}

TEST(Leaderboard, identifier_comes_from_the_settings_and_bad_ones_are_refused) {
    std::string dir = ::testing::TempDir() + "/garrison-board-settings";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/settings.json") << R"({"leaderboard":{"LEADERBOARDS_SCORE":"CgkIabcdefghijEAQQ"}})";
    {
        // The inner scope ends this world before the settings file is rewritten for the second
        // half.
        BoardWorld b(true, dir);
        b.report(3);
        b.w.frames(60);
        ASSERT_EQ(b.games().scores().size(), 1u);
        EXPECT_EQ(b.games().scores()[0].leaderboard, "CgkIabcdefghijEAQQ");
    }
    std::ofstream(dir + "/settings.json") << R"({"leaderboard":{"LEADERBOARDS_SCORE":"short id"}})";
    // Building the world and opening the scene are both inside the try, so a refusal at either
    // step passes. The message must hold the setting's path, so a reader can find the bad entry.
    try {
        testing::World w(dir);
        w.open(kScene);
        FAIL() << "a malformed identifier was taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/leaderboard/LEADERBOARDS_SCORE"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace garrison

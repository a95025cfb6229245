// The player's actions driven from the console over the small level, as a front end feeds them:
// held and released fire for an automatic and a single-shot weapon, walking, looking, weapon
// changes, the health pack, and nothing at all while game time is frozen or the game is
// suspended under an advert.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/console.h"
#include "platform/profile/profile_store.h"
#include "profile/keys.h"
#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

struct PlayerActionsTest : ::testing::Test {
    PlayerActionsTest() {
        level.frames(1);
        console = std::make_unique<Console>(*level.engine, [](const std::string&) {});
    }
    void run(const std::string& line) { console->runLine(line, 1); }
    std::string error(const std::string& line) {
        try {
            console->runLine(line, 4);
        } catch (const ConsoleError& e) {
            return e.what();
        }
        return "(no error)";
    }
    RackWeapon& slot(int i) { return *level.rack().slot(i); }
    // rounds gone from the weapon in hand's magazine since `from`
    int spent(int from) { return from - level.inHand().magazine; }
    glm::dvec3 at() { return level.obj("Player").position(); }

    // slot 0: a single-shot pistol; slot 6 (in hand first): an automatic at 10 rounds a second
    Level level{{.extra = R"(
        {"name": "Soldier", "layer": 13, "position": [0, 0, 10], "components": [{"type": "KitEnemy", "speed": 0}]},)"}};
    std::unique_ptr<Console> console;
};

TEST_F(PlayerActionsTest, held_fire_keeps_an_automatic_going_and_a_single_shot_fires_once) {
    struct Case {
        int slot;
        bool automatic;
        int heldOneSecond; // rounds for one second held (60 frames)
    } cases[] = {
        {6, true, 10}, // one at the press, then one every 6 frames of 1/60 s
        {0, false, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.slot);
        RackWeapon& w = slot(c.slot);
        w.automatic = c.automatic;
        w.roundsPerSecond = 10;
        w.magazine = w.magazineSize = 100;
        run("kit switch " + std::to_string(c.slot));
        int start = w.magazine;
        run("hold fire");
        level.frames(60);
        EXPECT_EQ(spent(start), c.heldOneSecond);
        run("release fire");
        level.frames(60);
        EXPECT_EQ(spent(start), c.heldOneSecond) << "released, it stops";
        run("act fire");
        level.frames(1);
        EXPECT_EQ(spent(start), c.heldOneSecond + 1) << "one press, one round";
    }
}

TEST_F(PlayerActionsTest, a_slow_frame_fires_what_it_held_back_but_never_a_burst) {
    RackWeapon& w = level.inHand();
    w.automatic = true;
    w.roundsPerSecond = 10;
    w.magazine = w.magazineSize = 100;
    run("hold fire");
    level.frames(1);
    EXPECT_EQ(spent(100), 1);
    level.engine->runFrame(0.25); // two and a half intervals
    EXPECT_EQ(spent(100), 3);
    level.engine->runFrame(5.0); // a stall: four at most
    EXPECT_EQ(spent(100), 7);
}

TEST_F(PlayerActionsTest, move_walks_at_walking_speed_along_the_players_facing) {
    float speed = level.player().walkSpeed;
    struct Case {
        const char* move;
        glm::dvec3 oneSecond; // where one second takes the player, facing +Z
    } cases[] = {
        {"move 0 1", {0, 0, speed}},
        {"move 0 -0.5", {0, 0, -speed / 2}},
        {"move 1 0", {speed, 0, 0}},                                       // right of +Z is +X
        {"move 1 1", {speed / std::sqrt(2.0), 0, speed / std::sqrt(2.0)}}, // never faster
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.move);
        glm::dvec3 from = at();
        run(c.move);
        level.frames(60);
        glm::dvec3 walked = at() - from;
        EXPECT_NEAR(walked.x, c.oneSecond.x, 1e-3);
        EXPECT_NEAR(walked.y, 0, 1e-9);
        EXPECT_NEAR(walked.z, c.oneSecond.z, 1e-3);
    }
    run("move 0 0");
    glm::dvec3 stopped = at();
    level.frames(30);
    EXPECT_EQ(at(), stopped);
    // the walk follows the view: turned right by 90 degrees, forward is +X
    run("look 450 0"); // 450 finger pixels at 0.2 degrees a pixel
    run("move 0 1");
    level.frames(60);
    run("move 0 0");
    EXPECT_NEAR(at().x - stopped.x, speed, 1e-3);
    EXPECT_NEAR(at().z - stopped.z, 0, 1e-3);
}

TEST_F(PlayerActionsTest, weapon_changes_and_reload_as_the_player_asks) {
    run("act weapon 1");
    level.frames(1);
    EXPECT_EQ(level.rack().currentWeapon, 0) << "the first owned weapon";
    run("act next");
    level.frames(1);
    EXPECT_EQ(level.rack().currentWeapon, 6);
    run("act previous");
    level.frames(1);
    EXPECT_EQ(level.rack().currentWeapon, 0);
    run("act weapon 3"); // two owned: nothing changes
    level.frames(1);
    EXPECT_EQ(level.rack().currentWeapon, 0);
    level.inHand().magazine = 10;
    run("act reload");
    level.frames(1);
    EXPECT_EQ(level.inHand().magazine, 30);
}

TEST_F(PlayerActionsTest, the_health_pack_spends_one_stored_pack) {
    ProfileStore& p = level.engine->profile();
    keys::playerHealth.set(p, 1);
    level.player().hitPoints = 30;
    run("act heal");
    level.frames(1);
    EXPECT_EQ(level.player().hitPoints, 100);
    EXPECT_EQ(keys::playerHealth.get(p), 0);
    level.player().hitPoints = 30;
    run("act heal"); // none left
    level.frames(1);
    EXPECT_EQ(level.player().hitPoints, 30);
}

TEST_F(PlayerActionsTest, frozen_game_time_holds_every_action) {
    RackWeapon& w = level.inHand();
    w.automatic = true;
    w.magazine = 20;
    ProfileStore& p = level.engine->profile();
    keys::playerHealth.set(p, 1);
    level.player().hitPoints = 30;
    level.engine->setTimeScale(0);
    glm::dvec3 from = at();
    glm::dquat facing = level.obj("Player").rotation();
    run("hold fire");
    run("move 0 1");
    run("look 100 50");
    run("act reload");
    run("act heal");
    run("act next");
    level.frames(60);
    run("kit shoot Soldier"); // aims nowhere either
    EXPECT_EQ(w.magazine, 20);
    EXPECT_EQ(at(), from);
    EXPECT_EQ(level.obj("Player").rotation(), facing);
    EXPECT_EQ(level.rack().currentWeapon, 6);
    EXPECT_EQ(level.player().hitPoints, 30);
    EXPECT_EQ(keys::playerHealth.get(p), 1);
    // what is still held acts once time runs again; what was pressed is gone
    level.engine->setTimeScale(1);
    level.frames(60);
    EXPECT_LT(w.magazine, 20);
    EXPECT_GT(at().z, from.z);
    EXPECT_EQ(level.rack().currentWeapon, 6);
    EXPECT_EQ(keys::playerHealth.get(p), 1);
}

TEST_F(PlayerActionsTest, a_suspended_game_drops_the_players_actions_and_kit_fire) {
    RackWeapon& w = level.inHand();
    w.automatic = true;
    w.magazine = 20;
    run("hold fire");
    run("move 0 1");
    level.engine->setSuspended(Suspension::advert, true);
    glm::dvec3 from = at();
    glm::dquat facing = level.obj("Player").rotation();
    level.frames(30);
    // the player's own doings from the console wait for the game as well
    run("kit fire");
    run("kit shoot Soldier");
    w.magazine = 5;
    run("kit reload");
    run("act fire");
    level.frames(30);
    EXPECT_EQ(w.magazine, 5);
    EXPECT_EQ(w.ammo, 60);
    EXPECT_EQ(level.get<KitEnemy>("Soldier").hitPoints, 100);
    EXPECT_EQ(at(), from);
    EXPECT_EQ(level.obj("Player").rotation(), facing);
    EXPECT_TRUE(level.logged("the game is suspended: input dropped"));
    // the console's tools stay immediate
    run("kit hurt 10");
    EXPECT_EQ(level.player().hitPoints, 90);
    // back from the advert nothing is held any more
    level.engine->setSuspended(Suspension::advert, false);
    level.frames(30);
    EXPECT_EQ(w.magazine, 5);
    EXPECT_EQ(at(), from);
    run("kit fire");
    EXPECT_EQ(w.magazine, 4);
}

TEST_F(PlayerActionsTest, bad_usage_says_what_is_wrong_and_changes_nothing) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"hold", "usage: hold fire"},
        {"hold breath", "usage: hold fire"},
        {"release fire now", "usage: release fire"},
        {"move 1", "usage: move X Y"},
        {"move 2 0", "move: expected a number from -1 to 1, got \"2\""},
        {"move nan 0", "move: expected a number from -1 to 1, got \"nan\""},
        {"look left 0", "look: expected a number of pixels up to 100000 either way, got \"left\""},
        {"act", "usage: act fire|reload|next|previous|heal|weapon N"},
        {"act dance", "unknown command \"act dance\" (garrison run --help lists the commands)"},
        {"act weapon", "usage: act weapon N"},
        {"act weapon 0", "act weapon: expected a number from 1, got \"0\""},
        {"act reload twice", "usage: act reload"},
    };
    for (auto& c : cases)
        EXPECT_EQ(error(c.line), std::string("4: ") + c.error) << c.line;
    const PlayerActions& next = level.engine->input().next().actions;
    EXPECT_FALSE(next.anyAsked());
}

} // namespace
} // namespace garrison::testing

// The `kit ...` console family over the small level: answers, and clear errors for bad usage.
#include <gtest/gtest.h>

#include <memory>

#include "app/console.h"
#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// Holds a level with one enemy of each kind and a console whose answers are collected. The console
// is declared after the level and so is destroyed before it, while the engine it was given still
// exists.
struct KitConsole : ::testing::Test {
    KitConsole() {
        // The level runs one frame before the console is made, so commands meet components that
        // have already started.
        level.frames(1);
        console = std::make_unique<Console>(*level.engine,
                                            [this](const std::string& s) { answers.push_back(s); });
    }
    // Returns the answers to this line alone, joined with "|", or an empty string if the command
    // prints nothing. A ConsoleError is not caught here, so a command that fails unexpectedly
    // fails the test.
    std::string run(const std::string& line) {
        answers.clear();
        console->runLine(line, 1);
        std::string all;
        for (auto& a : answers)
            all += (all.empty() ? "" : "|") + a;
        return all;
    }
    // Passes line number 3, which the expected messages carry as their "3: " prefix. The fixed
    // text returned when nothing is thrown matches no expected error, so a bad line that is
    // accepted shows up as a failure.
    std::string error(const std::string& line) {
        try {
            console->runLine(line, 3);
        } catch (const ConsoleError& e) {
            return e.what();
        }
        return "(no error)";
    }
    Level level{{.extra = R"(
        {"name": "Soldier", "layer": 13, "position": [0, 0, 10], "components": [{"type": "KitEnemy", "speed": 0}]},
        {"name": "Sentry", "layer": 13, "position": [6, 0.9, 6], "components": [{"type": "EnemyDamage"},
            {"type": "Collider", "size": [0.8, 1.8, 0.8]}]},)"}};
    std::unique_ptr<Console> console;
    std::vector<std::string> answers;
};

// One long session in which each step builds on the state left by those before it, so inserting or
// moving a command changes the numbers that follow.
TEST_F(KitConsole, reads_and_drives_the_kit) {
    EXPECT_EQ(run("kit hp"), "100");
    run("kit hurt 12.5");
    EXPECT_EQ(run("kit hp"), "87.5");
    run("kit god on");
    run("kit hurt 50");
    EXPECT_EQ(run("kit hp"), "87.5");
    run("kit god off");
    EXPECT_EQ(run("kit first"), "6");
    EXPECT_EQ(run("kit current"), "6");
    // The two answers run together: slot 6 is owned, slot 7 is not.
    EXPECT_EQ(run("kit owned 6") + run("kit owned 7"), "truefalse");
    run("kit switch 0");
    EXPECT_EQ(run("kit current"), "0");
    run("kit switch 7"); // not owned: logged, kept
    EXPECT_EQ(run("kit current"), "0");
    EXPECT_TRUE(level.logged("kit: slot 7 is not owned; still holding slot 0"));
    run("kit switch 6");
    // This is the reserve, not the magazine: the shot takes the magazine from 30 to 29 and leaves
    // the reserve alone, then the reload moves one round over, giving 30 and 59.
    EXPECT_EQ(run("kit ammo"), "60");
    run("kit fire"); // straight ahead: the soldier
    EXPECT_TRUE(level.logged("hit Soldier"));
    EXPECT_EQ(level.get<KitEnemy>("Soldier").hitPoints, 75.0f);
    EXPECT_EQ(level.inHand().magazine, 29);
    run("kit reload");
    EXPECT_EQ(level.inHand().magazine, 30);
    EXPECT_EQ(run("kit ammo"), "59");
    run("kit empty");
    // An empty reserve alone does not count as out of ammo; the flag turns true once a shot is
    // tried.
    EXPECT_EQ(run("kit ammo") + run("kit outofammo"), "0false");
    run("kit fire");
    EXPECT_EQ(run("kit outofammo"), "true");
    EXPECT_EQ(run("kit popup"), "false");
    // 87.5 - 80 leaves 7.5, so the player is low but alive; the popup is read after a frame, which
    // gives the level a chance to react.
    run("kit hurt 80");
    level.frames(1);
    EXPECT_EQ(run("kit popup"), "true");
}

// Uses both enemy components because each keeps its own hit points and death, while their kills go
// into the same static count.
TEST_F(KitConsole, shoot_aims_and_kill_finishes_either_kind) {
    run("kit shoot Sentry");
    EXPECT_EQ(level.get<EnemyDamage>("Sentry").hitpoints, 75.0f);
    run("kit kill Sentry");
    EXPECT_EQ(CompleteReward::kills, 1);
    // Remembered before the kill so that the check does not depend on how many rounds the earlier
    // shot used.
    int magazine = level.inHand().magazine;
    run("kit kill Soldier");
    EXPECT_TRUE(level.get<KitEnemy>("Soldier").dead());
    EXPECT_EQ(level.inHand().magazine, magazine); // kill uses no ammunition
    EXPECT_EQ(CompleteReward::kills, 2);
    run("kit kill Soldier"); // already dead: nothing more
    EXPECT_EQ(CompleteReward::kills, 2);
}

// Three sorts of mistake get different messages: a wrong number or choice of words gives the
// usage, an unreadable or negative amount says what was expected, and a well-formed argument that
// matches nothing names what was not found. Slots run from 0 to 14, so 15 and -1 are read as
// numbers and then refused.
TEST_F(KitConsole, bad_usage_says_what_is_wrong) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"kit", "usage: kit COMMAND (garrison run --help lists them)"},
        {"kit jump", "unknown command \"kit jump\" (garrison run --help lists the commands)"},
        {"kit hp 3", "usage: kit hp"},
        {"kit hurt", "usage: kit hurt N"},
        {"kit hurt -5", "expected an amount of 0 or more, got \"-5\""},
        {"kit hurt lots", "expected an amount of 0 or more, got \"lots\""},
        {"kit god maybe", "usage: kit god on|off"},
        {"kit switch two", "expected a slot number, got \"two\""},
        {"kit switch 15", "no weapon in slot 15"},
        {"kit owned -1", "no weapon in slot -1"},
        {"kit shoot Nobody", "no object \"Nobody\" in the loaded scenes"},
        {"kit kill Canvas", "\"Canvas\" is not an enemy"},
        {"kit kill @Nothing", "unknown component type \"Nothing\""},
    };
    for (auto& c : cases) // the console puts the line number first
        EXPECT_EQ(error(c.line), std::string("3: ") + c.error) << c.line;
    EXPECT_EQ(run("kit hp"), "100"); // nothing was changed by the bad lines
}

TEST(KitCommands, every_command_has_a_help_line) {
    CommandFamily f = kitCommands();
    std::string all;
    for (auto& l : f.helpLines)
        all += l + "\n";
    // The two spaces after the usage are part of the search, so a longer usage that merely begins
    // with the same words does not count as a match.
    for (const char* usage :
         {"kit hp", "kit hurt N", "kit god on|off", "kit fire", "kit empty", "kit ammo",
          "kit reload", "kit switch SLOT", "kit owned SLOT", "kit first", "kit current",
          "kit popup", "kit outofammo", "kit shoot NAME", "kit kill NAME"})
        EXPECT_NE(all.find(std::string(usage) + "  "), std::string::npos) << usage;
}

TEST(KitCommands, without_a_kit_in_the_scene_they_say_so) {
    World w;
    w.open(R"({"name": "Empty", "objects": []})");
    Console console(*w.engine, [](const std::string&) {});
    // Failures here are non-fatal, so the remaining commands are still tried after one that does
    // not throw.
    for (const char* line : {"kit hp", "kit ammo", "kit first"}) {
        try {
            console.runLine(line, 1);
            ADD_FAILURE() << line << " did not fail";
        } catch (const ConsoleError& e) {
            EXPECT_NE(std::string(e.what()).find("in the loaded scenes"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace garrison::testing

/*
 * Plays fights between walking enemies and the kit player in steps of 1/60 s and checks movement,
 * the timing of blows, death and what a kill leaves behind. Expected times come from distance,
 * speed and interval, turned into frame counts. Randomness enters through the engine's generator,
 * so tests about timing either reseed it or measure gaps between blows. Two counts are kept apart
 * throughout: the static total shared by all enemies, and each enemy's own killCount, which it
 * stores in the profile under KILLS.
 */
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// Soldier has to walk 10 m before its reach of 2 m touches the player. Keeper stands 40 m off with
// speed 0, so it never joins the fight, and it does not ask for its body to be removed.
const char* kSoldier = R"(
    {"name": "Soldier", "layer": 13, "position": [0, 0, 12], "components": [{"type": "KitEnemy",
        "speed": 2, "attackRange": 2, "attackDamage": 5, "attackInterval": 1, "killCount": 4,
        "removeBody": true, "stayTime": 3}]},
    {"name": "Keeper", "layer": 13, "position": [0, 0, -40], "components": [{"type": "KitEnemy", "speed": 0}]},)";

TEST(KitEnemy, walks_to_the_player_and_attacks_at_its_interval) {
    Level w({.extra = kSoldier});
    w.frames(1);
    w.frames(60 * 4); // 10 m to cover at 2 m/s: 5 s
    // Four seconds at 2 m/s cover 8 m; the tolerance leaves room for the extra opening frame,
    // worth 2/60 = 0.033 m.
    EXPECT_NEAR(w.obj("Soldier").position().z, 12 - 8.0, 0.05);
    EXPECT_EQ(w.player().hitPoints, 100.0f);
    w.frames(60 * 2);
    EXPECT_NEAR(w.obj("Soldier").position().z, 2.0, 1e-9); // stops at its reach
    float afterArrival = w.player().hitPoints;
    EXPECT_LE(afterArrival, 95.0f);
    w.frames(60 * 3);
    // Three seconds at one blow of 5 per second make 15; the tolerance of one blow covers where in
    // the interval the window begins.
    EXPECT_NEAR(w.player().hitPoints, afterArrival - 15, 5.0f + 1e-3f);
    EXPECT_NEAR(eulerFromRotation(w.obj("Soldier").rotation()).y, 180, 1e-6); // faces the player
}

TEST(KitEnemy, frozen_game_time_holds_it) {
    Level w({.extra = kSoldier});
    w.frames(1);
    double z = w.obj("Soldier").position().z;
    w.engine->setTimeScale(0);
    w.frames(600);
    EXPECT_EQ(w.obj("Soldier").position().z, z);
}

TEST(KitEnemy, the_same_seed_plays_the_same_fight) {
    auto run = [] {
        Level w({.extra = kSoldier});
        std::vector<float> hp;
        // Twelve seconds cover the walk of about 5 s and several blows, so the compared samples
        // include the randomly timed part.
        for (int i = 0; i < 12; ++i) {
            w.frames(60);
            hp.push_back(w.player().hitPoints);
        }
        return hp;
    };
    EXPECT_EQ(run(), run());
}

// Four soldiers 12 m off on four sides, who reach the player together after 5 s.
std::string squad(int damage) {
    std::string out;
    const char* at[] = {"[0, 0, 12]", "[12, 0, 0]", "[0, 0, -12]", "[-12, 0, 0]"};
    for (int i = 0; i < 4; ++i)
        out += R"({"name": "S)" + std::to_string(i) + R"(", "layer": 13, "position": )" + at[i] +
               R"(, "components": [{"type": "KitEnemy", "speed": 2, "attackRange": 2, "attackInterval": 1.5,
                   "attackDamage": )" + std::to_string(damage) + "}]},";
    return out;
}

// The frames (from the first) on which a blow landed, once per blow.
std::vector<int> strikes(Level& w, int frames, float damage) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        float before = w.player().hitPoints;
        w.frames(1);
        int blows = static_cast<int>(std::lround((before - w.player().hitPoints) / damage));
        out.insert(out.end(), static_cast<size_t>(blows), f);
    }
    return out;
}

TEST(KitEnemy, a_group_arriving_together_spreads_its_blows_and_each_seed_its_own_way) {
    std::set<std::vector<int>> patterns;
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level w({.extra = squad(1)});
        // The reseed comes after the level is opened but before its first frame, so the draws made
        // during the fight follow this seed.
        w.engine->random().reseed(seed);
        // The walk takes 5 s, or 300 frames, and one interval of 1.5 s is 90 more; by then each of
        // the four has struck once.
        std::vector<int> first = strikes(w, 300 + 90, 1); // arrival, then one interval
        ASSERT_EQ(first.size(), 4u) << "one blow each within an interval of arriving";
        EXPECT_GE(first.front(), 300);
        std::map<int, int> perFrame;
        for (int f : first) ++perFrame[f];
        EXPECT_LT(std::max_element(perFrame.begin(), perFrame.end(),
                                   [](auto& a, auto& b) { return a.second < b.second; })->second,
                  4)
            << "the four do not swing as one";
        // The set drops duplicates, so five entries at the end mean that no two seeds gave the
        // same frames.
        patterns.insert(first);
    }
    EXPECT_EQ(patterns.size(), 5u) << "another seed, other frames";
}

TEST(KitEnemy, blows_follow_one_interval_apart) {
    Level w({.extra = R"({"name": "S", "layer": 13, "position": [0, 0, 3], "components": [{"type": "KitEnemy",
        "attackRange": 2, "attackDamage": 1, "attackInterval": 1.5}]},)"});
    // The moment of the first blow depends on the seed, so the gaps are checked instead of the
    // frames themselves.
    std::vector<int> at = strikes(w, 60 * 8, 1);
    ASSERT_GE(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i] - at[i - 1], 90) << "1.5 s of 1/60 s frames";
}

// The fault that hid the low-health refill: four blows of 6 in one frame took 23 hit points
// straight to -1.
TEST(KitEnemy, a_group_leaves_the_player_a_frame_below_twenty_for_the_refill) {
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One blow takes 23 to 17, and even three in a frame leave 5, so the player is below 20
        // but alive when the refill screen appears and stops time. Only all four landing together
        // would kill.
        Level w({.extra = squad(6), .playerFields = R"("hitPoints": 23,)"});
        w.engine->random().reseed(seed);
        w.frames(300 + 95);
        EXPECT_FALSE(w.player().dead());
        EXPECT_TRUE(w.shown("WatchADHealth"));
        EXPECT_EQ(w.scale(), 0);
    }
}

TEST(KitEnemy, dies_once_counts_the_kill_and_stores_its_own_count) {
    Level w({.extra = kSoldier});
    w.frames(1);
    auto& e = w.get<KitEnemy>("Soldier");
    e.takeDamage(60);
    EXPECT_FALSE(e.dead());
    // 60 + 40 is exactly the 100 hit points, so death comes at zero and not below it. The third
    // hit must change neither count: killCount goes from 4 to 5 once.
    e.takeDamage(40);
    EXPECT_TRUE(e.dead());
    e.takeDamage(40);
    EXPECT_EQ(e.killCount, 5);
    EXPECT_EQ(CompleteReward::kills, 1);
    EXPECT_EQ(w.profile().getInt("KILLS"), 5);
    float hp = w.player().hitPoints;
    double z = w.obj("Soldier").position().z;
    w.frames(60);
    EXPECT_EQ(w.player().hitPoints, hp); // the dead do not fight
    EXPECT_EQ(w.obj("Soldier").position().z, z);
}

TEST(KitEnemy, removed_bodies_add_a_coin_each) {
    Level w({.extra = kSoldier});
    w.profile().setInt("coins", 10);
    w.frames(1);
    w.get<KitEnemy>("Soldier").takeDamage(100);
    w.get<KitEnemy>("Keeper").takeDamage(100); // its body stays
    // stayTime of 3 s is 180 frames, so the body is still there after 179 and gone after 181. The
    // coin comes with the removal, not with the death.
    w.frames(60 * 3 - 1);
    EXPECT_NE(w.engine->find("Soldier"), nullptr);
    EXPECT_EQ(w.profile().getInt("coins"), 10);
    w.frames(2);
    EXPECT_EQ(w.engine->find("Soldier"), nullptr);
    EXPECT_EQ(w.profile().getInt("coins"), 11);
    EXPECT_EQ(w.text("RemainingCoins"), "11");
    w.frames(600);
    EXPECT_NE(w.engine->find("Keeper"), nullptr);
    EXPECT_EQ(w.profile().getInt("coins"), 11);
}

TEST(KitEnemy, both_kinds_of_enemy_count_into_one_total) {
    Level w({.extra = kSoldier + std::string(R"(
        {"name": "Sentry", "layer": 13, "components": [{"type": "EnemyDamage"}]},)")});
    w.frames(1);
    // Enough to kill with one hit, so the order of these calls is the order of the deaths.
    // Soldier's own count reaches 5, but Keeper dies last and its 1 is what KILLS holds.
    w.inHand().damage = 100;
    w.inHand().hit(w.obj("Soldier"));
    w.inHand().hit(w.obj("Sentry"));
    w.inHand().hit(w.obj("Keeper"));
    EXPECT_EQ(CompleteReward::kills, 3);
    EXPECT_EQ(w.profile().getInt("KILLS"), 1); // Keeper's own count, stored last
}

} // namespace
} // namespace garrison::testing

/*
 * Checks enemies that walk to the player, strike at a fixed interval, die once and keep clear of
 * one another in a crowd. Each test splices its enemies as JSON text into a level and then
 * advances it in frames of 1/60 s, so distances and blows can be worked out as frame counts.
 * Results are read from positions, the player's hit points and the stored counters. Chance comes
 * from the engine's seeded generator, so a test that varies the seed sets it before the first
 * frame.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

// Each object ends with a comma because the level puts more objects after this text. Keeper has no
// speed, stands 40 m off and lacks `removeBody`, so it serves as the enemy that neither fights nor
// disappears.
const char* kSoldier = R"(
    {"name": "Soldier", "layer": 13, "position": [0, 0, 12], "components": [{"type": "KitEnemy",
        "speed": 2, "attackRange": 2, "attackDamage": 5, "attackInterval": 1, "killCount": 4,
        "removeBody": true, "stayTime": 3}]},
    {"name": "Keeper", "layer": 13, "position": [0, 0, -40], "components": [{"type": "KitEnemy", "speed": 0}]},)";

TEST(KitEnemy, walks_to_the_player_and_attacks_at_its_interval) {
    Level w({.extra = kSoldier});
    w.frames(1);
    // Four seconds at 2 m/s cover 8 m of the 10; the tolerance of 0.05 m leaves room for the extra
    // first frame, worth about 0.033 m.
    w.frames(60 * 4); // 10 m to cover at 2 m/s: 5 s
    EXPECT_NEAR(w.obj("Soldier").position().z, 12 - 8.0, 0.05);
    EXPECT_EQ(w.player().hitPoints, 100.0f);
    // Six seconds have now passed, one more than the walk takes, so at least one blow of 5 has
    // landed.
    w.frames(60 * 2);
    EXPECT_NEAR(w.obj("Soldier").position().z, 2.0, 1e-9); // stops at its reach
    float afterArrival = w.player().hitPoints;
    EXPECT_LE(afterArrival, 95.0f);
    // Three intervals of 1 s bring three blows, 15 points; a blow falling just across either end
    // of the span shifts this by one blow, hence the tolerance of 5.
    w.frames(60 * 3);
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
        // The walk takes 5 of these 12 seconds, so the later samples cover the fight itself, where
        // the timing of blows could differ.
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
        out +=
            R"({"name": "S)" + std::to_string(i) + R"(", "layer": 13, "position": )" + at[i] +
            R"(, "components": [{"type": "KitEnemy", "speed": 2, "attackRange": 2, "attackInterval": 1.5,
                   "attackDamage": )" +
            std::to_string(damage) + "}]},";
    return out;
}

// The frames (from the first) on which a blow landed, once per blow.
std::vector<int> strikes(Level& w, int frames, float damage) {
    // The loss in each frame is divided by the damage of one blow and rounded, and the frame is
    // listed that many times: a loss of 3 with damage 1 adds it three times. This needs a player
    // whose hit points do not rise during the count.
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
        w.engine->random().reseed(seed);
        // The 10 m walk at 2 m/s takes 300 frames and the interval of 1.5 s another 90, so each of
        // the four strikes once and none twice.
        std::vector<int> first = strikes(w, 300 + 90, 1); // arrival, then one interval
        ASSERT_EQ(first.size(), 4u) << "one blow each within an interval of arriving";
        EXPECT_GE(first.front(), 300);
        std::map<int, int> perFrame;
        for (int f : first)
            ++perFrame[f];
        // Up to three blows may share a frame; only all four together would fail.
        EXPECT_LT(std::max_element(perFrame.begin(), perFrame.end(),
                                   [](auto& a, auto& b) { return a.second < b.second; })
                      ->second,
                  4)
            << "the four do not swing as one";
        patterns.insert(first);
    }
    EXPECT_EQ(patterns.size(), 5u) << "another seed, other frames";
}

TEST(KitEnemy, blows_follow_one_interval_apart) {
    Level w(
        {.extra =
             R"({"name": "S", "layer": 13, "position": [0, 0, 3], "components": [{"type": "KitEnemy",
        "attackRange": 2, "attackDamage": 1, "attackInterval": 1.5}]},)"});
    std::vector<int> at = strikes(w, 60 * 8, 1);
    ASSERT_GE(at.size(), 4u);
    // At least four blows give at least three gaps, each compared with the previous blow, so drift
    // would show too.
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i] - at[i - 1], 90) << "1.5 s of 1/60 s frames";
}

// The fault that hid the low-health refill: four blows of 6 in one frame took 23 hit points
// straight to -1.
TEST(KitEnemy, a_group_leaves_the_player_a_frame_below_twenty_for_the_refill) {
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // From 23 points, one to three blows of 6 in a frame leave 17, 11 or 5, each below twenty
        // and alive. The refill offer then stops game time, which holds the enemies back for the
        // rest of the run.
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
    // The two blows add up to 100, which is exactly fatal; the third falls on a dead enemy and
    // must not count again.
    e.takeDamage(60);
    EXPECT_FALSE(e.dead());
    e.takeDamage(40);
    EXPECT_TRUE(e.dead());
    e.takeDamage(40);
    // The enemy's own count starts at 4 in the scene and is what gets stored, while the level's
    // shared count goes from 0 to 1.
    EXPECT_EQ(e.killCount, 5);
    EXPECT_EQ(CompleteReward::kills, 1);
    EXPECT_EQ(w.profile().getInt("KILLS"), 5);
    float hp = w.player().hitPoints;
    // Sampled after the death; a living soldier would walk 2 m in the 60 frames that follow.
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
    // A stay of 3 s is 180 frames: after 179 the body is still there, and two more frames carry it
    // past the limit. The coin comes with the removal, not with the death.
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
    w.inHand().damage = 100;
    w.inHand().hit(w.obj("Soldier"));
    w.inHand().hit(w.obj("Sentry"));
    w.inHand().hit(w.obj("Keeper"));
    EXPECT_EQ(CompleteReward::kills, 3);
    // Soldier stored 4 + 1 = 5 first, then Keeper, whose count is not set in the scene, overwrote
    // it with 1.
    EXPECT_EQ(w.profile().getInt("KILLS"), 1); // Keeper's own count, stored last
}

// --- a crowd keeps apart ------------------------------------------------------------------------

// `count` soldiers in a queue (0.4 m apart, closer than they may stand) from the gate at `gate`
// degrees round the player, 14 m off, each named `prefix` and its number.
std::string queue(const std::string& prefix, int count, double gate, const std::string& more = "") {
    // The angle is measured from the z axis, so gate 0 lies at positive z and gate 180 at negative
    // z. Number 5 at gate 0 stands at 14 + 2 = 16 m, or [0, 0, 16]. `more` is pasted inside the
    // component after its last field, so it has to begin with a comma.
    std::string out;
    const double a = gate * 3.14159265358979 / 180;
    for (int i = 0; i < count; ++i) {
        double r = 14 + 0.4 * i;
        out += R"({"name": ")";
        out += prefix + std::to_string(i);
        out += R"(", "layer": 13, "position": [)";
        out += std::to_string(r * std::sin(a)) + ", 0, " + std::to_string(r * std::cos(a));
        out += R"(], "components": [{"type": "KitEnemy", "speed": 2.5, "attackRange": 2,
                   "attackDamage": 1)";
        out += more + "}]},";
    }
    return out;
}

// Dead enemies whose bodies still lie there are included, so callers filter them where it matters.
// Fetch the list again after running frames, since a removed body leaves the scene.
std::vector<KitEnemy*> enemies(Level& w) {
    std::vector<KitEnemy*> out;
    for (Component* c : w.engine->all(*typeInfoOf<KitEnemy>()))
        out.push_back(static_cast<KitEnemy*>(c));
    return out;
}

// Height is ignored: spacing and reach are judged on the ground plane.
double flat(const glm::dvec3& a, const glm::dvec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The closest two living enemies stand this far apart.
double closestPair(Level& w) {
    // With fewer than two living enemies this start value is returned, which passes any
    // minimum-distance check.
    double best = 1e9;
    auto all = enemies(w);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (!all[i]->dead() && !all[j]->dead())
                best =
                    std::min(best, flat(all[i]->object().position(), all[j]->object().position()));
    return best;
}

// The widest gap, in degrees, between the bearings of the enemies within reach of the player.
double widestGap(Level& w, size_t& within) {
    std::vector<double> bearings;
    const glm::dvec3 p = w.obj("Player").position();
    for (KitEnemy* e : enemies(w)) {
        glm::dvec3 at = e->object().position();
        if (!e->dead() && flat(at, p) <= e->attackRange + 1e-3)
            bearings.push_back(std::atan2(at.x - p.x, at.z - p.z) * 180 / 3.14159265358979);
    }
    // Set before the early return, so the caller gets the count even when there are too few
    // bearings to measure. One enemy alone leaves the whole circle open, hence 360.
    within = bearings.size();
    if (bearings.size() < 2)
        return 360;
    std::sort(bearings.begin(), bearings.end());
    // The gap across the wrap from the last bearing back to the first starts the maximum. Bearings
    // 0, 90 and 180 have inner gaps of 90, but the wrap gives 360 - 180 = 180.
    double gap = 360 - (bearings.back() - bearings.front());
    for (size_t i = 1; i < bearings.size(); ++i)
        gap = std::max(gap, bearings[i] - bearings[i - 1]);
    return gap;
}

// The fault: a whole stage stood in one ring at the player's feet, bodies inside each other.
// Thirty arrive by one gate, in a queue tighter than they may stand.
TEST(KitEnemy, a_crowd_from_one_gate_spreads_round_the_player_without_overlapping) {
    auto run = [](std::vector<glm::dvec3>& where) {
        Level w({.extra = queue("Q", 30, 0)});
        // The player has to outlast half a minute of blows from the crowd.
        w.player().setGodMode(true);
        w.frames(60 * 30);
        for (KitEnemy* e : enemies(w))
            where.push_back(e->object().position());
        // Each body takes a radius of 0.45 m, so two centres stay 0.9 m apart, less a centimetre
        // of tolerance.
        EXPECT_GE(closestPair(w), 0.9 - 0.01) << "two bodies overlap";
        size_t within = 0;
        // This call also fills `within`, so it has to come before the next check. At 2 m,
        // neighbours 0.9 m apart are about 26 degrees apart, so 13 fit round the player and 12
        // count as full.
        EXPECT_LE(widestGap(w, within), 60) << "the ring leaves a side of the player open";
        EXPECT_GE(within, 12u) << "the ring at reach is full before anyone waits behind";
        for (KitEnemy* e : enemies(w)) {
            EXPECT_TRUE(e->placed()) << e->object().name();
            double d = flat(e->object().position(), w.obj("Player").position());
            EXPECT_GE(d, 2 - 0.01) << e->object().name() << " stands inside the ring";
            // Those waiting behind the ring are out of reach, so attacking is required just of the
            // ones standing on it.
            if (d <= 2 + 1e-3) {
                EXPECT_TRUE(e->attacking()) << e->object().name();
            }
        }
    };
    std::vector<glm::dvec3> first, second;
    run(first);
    run(second);
    // Positions are compared exactly and in list order, so both the movement and the order of the
    // enemies have to repeat.
    EXPECT_EQ(first, second) << "the same session places the same crowd";
}

// A body keeps its place: the living stand clear of it while it lies, one of those waiting
// behind takes the place once it is removed, and nobody stands inside a sentry.
TEST(KitEnemy, the_ring_opens_where_a_body_lies_and_closes_once_it_is_gone) {
    // Twenty-four enemies come from two opposite gates, more than the ring holds, so some wait
    // behind to fill a gap. The sentry stands on the ring itself and takes up room there.
    Level w({.extra = queue("N", 12, 0, R"(, "removeBody": true, "stayTime": 6)") +
                      queue("S", 12, 180, R"(, "removeBody": true, "stayTime": 6)") + R"(
        {"name": "Sentry", "layer": 13, "position": [2, 0, 0.0], "components": [{"type": "EnemyDamage"},
            {"type": "Collider", "shape": "box", "size": [0.8, 1.8, 0.8], "center": [0, 0.9, 0]}]},)"});
    w.player().setGodMode(true);
    w.frames(60 * 30);
    auto& fallen = w.get<KitEnemy>("N0");
    ASSERT_EQ(fallen.rank(), 0) << "the first in stands at reach";
    // A copy, because the object is gone by the time the freed place is checked; `fallen` itself
    // is used just while the body still lies there.
    const glm::dvec3 lies = fallen.object().position();
    fallen.takeDamage(1000);
    // Five checks a second apart stay inside the 6 s that the body remains.
    for (int second = 0; second < 5; ++second) {
        w.frames(60);
        for (KitEnemy* e : enemies(w)) {
            if (!e->dead()) {
                EXPECT_GE(flat(e->object().position(), fallen.bodyCentre()),
                          fallen.bodyClearance() - 0.01)
                    << e->object().name() << " stands on the body, second " << second;
            }
        }
    }
    // Half of the sentry's 0.8 m box plus the enemy's 0.45 m radius gives 0.85 m between centres.
    for (KitEnemy* e : enemies(w))
        EXPECT_GE(flat(e->object().position(), w.obj("Sentry").position()), 0.4 + 0.45 - 0.01)
            << e->object().name() << " stands inside the sentry";
    EXPECT_GE(closestPair(w), 0.9 - 0.01);
    // This makes 11 s since the death, so whoever moves up has about 5 s after the removal to
    // reach the place.
    w.frames(60 * 6); // the body is removed at 6 s
    ASSERT_EQ(w.engine->find("N0"), nullptr);
    double nearest = 1e9;
    for (KitEnemy* e : enemies(w))
        nearest = std::min(nearest, flat(e->object().position(), lies));
    EXPECT_LT(nearest, 0.05) << "nobody moved into the freed place";
    EXPECT_GE(closestPair(w), 0.9 - 0.01);
}

} // namespace
} // namespace garrison::testing

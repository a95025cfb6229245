/*
 * Checks how the end-of-level summary turns a kill count into its reward labels, and when it does
 * so. Each figures test opens the panel's scene, resets the counters, sets the kills and only then
 * activates the panel, whose next frame fills the labels. The counters are static and outlive a
 * world, so that order keeps one case from leaking into the next. One figure depends on a random
 * divisor, which the table test controls through the engine's seed.
 */
#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

const std::string kSummary = R"({"name": "R", "objects": [)" + kRewardPanel + "]}";

// The rows follow one pattern: bonus is kills divided by divisor, rounded down; mission is kills
// plus 20 times bonus; total is the sum of all three. For 10 kills and divisor 3 that is 3, 10 +
// 60 = 70 and 10 + 3 + 70 = 83.
struct Figures {
    int kills;
    int divisor;
    const char* bonus;
    const char* mission;
    const char* total;
};

// The divisor is the run's first draw from 3 to 4; these seeds give each of them.
int divisorFor(uint64_t seed) {
    // The upper bound is excluded, so 5 allows 3 or 4. The bounds have to match the panel's own
    // draw.
    Random r(seed);
    return r.range(3, 5);
}

TEST(CompleteReward, figures_for_the_seeded_divisor) {
    // Indexed by divisor, with zero meaning not found yet, which is why the search starts at seed
    // 1.
    uint64_t seedFor[5] = {};
    for (uint64_t s = 1; s < 100 && (!seedFor[3] || !seedFor[4]); ++s)
        seedFor[divisorFor(s)] = s;
    ASSERT_TRUE(seedFor[3] && seedFor[4]);
    const Figures rows[] = {
        {0, 3, "0", "0", "0"},    {0, 4, "0", "0", "0"},    {1, 3, "0", "1", "2"},
        {1, 4, "0", "1", "2"},    {3, 3, "1", "23", "27"},  {3, 4, "0", "3", "6"},
        {10, 3, "3", "70", "83"}, {10, 4, "2", "50", "62"},
    };
    for (const Figures& f : rows) {
        SCOPED_TRACE(std::to_string(f.kills) + " kills, divisor " + std::to_string(f.divisor));
        World w;
        // Reseeding comes before the scene opens, and any other draw made ahead of the panel's
        // would shift its divisor.
        w.engine->random().reseed(seedFor[f.divisor]);
        w.open(kSummary);
        CompleteReward::resetCounters();
        CompleteReward::kills = f.kills;
        w.frames(2);
        EXPECT_EQ(w.get<Text>("killsText").text, ""); // computed only once it shows
        w.obj("rewardPanel").setActive(true);
        w.frames(1);
        EXPECT_EQ(w.get<Text>("killsText").text, std::to_string(f.kills));
        EXPECT_EQ(w.get<Text>("headkillBText").text, f.bonus);
        EXPECT_EQ(w.get<Text>("MultikillBonusText").text, "0");
        EXPECT_EQ(w.get<Text>("MissiOnrewardText").text, f.mission);
        EXPECT_EQ(w.get<Text>("TotalRewardText").text, f.total);
        EXPECT_EQ(w.profile().getInt("KILLS"), f.kills);
        EXPECT_EQ(w.get<CompleteReward>("rewardPanel").SetHighScore(), f.kills);
    }
}

TEST(CompleteReward, computed_once_while_the_total_follows_every_frame) {
    World w;
    w.open(kSummary);
    CompleteReward::resetCounters();
    CompleteReward::kills = 4;
    w.obj("rewardPanel").setActive(true);
    w.frames(1);
    std::string bonus = w.get<Text>("headkillBText").text;
    int bonusValue = CompleteReward::headKillBonus;
    // Four kills give a bonus of 1 with either divisor, so no seed is needed; the total goes from
    // 4 + 1 + 24 = 29 to 8 + 1 + 24 = 33.
    CompleteReward::kills = 8; // a late kill: the four labels stay, the total moves
    w.frames(1);
    EXPECT_EQ(w.get<Text>("killsText").text, "4");
    EXPECT_EQ(w.get<Text>("headkillBText").text, bonus);
    EXPECT_EQ(CompleteReward::totalReward, 8 + bonusValue + CompleteReward::missionReward);
    EXPECT_EQ(w.get<Text>("TotalRewardText").text, std::to_string(CompleteReward::totalReward));
    // Hiding and showing the panel again does not compute it afresh, or the label would now read
    // 8.
    w.obj("rewardPanel").setActive(false);
    w.obj("rewardPanel").setActive(true);
    w.frames(1);
    EXPECT_EQ(w.get<Text>("killsText").text, "4");
}

TEST(CompleteReward, instance_is_the_summary_created_last_and_missing_labels_are_logged) {
    World w;
    w.open(R"({"name": "R", "objects": [{"name": "A", "components": [{"type": "CompleteReward"}]},
                                        {"name": "B", "components": [{"type": "CompleteReward"}]}]})");
    // The instance is settled as the scene opens, before any frame, and a later summary replaces
    // the earlier one without removing it.
    EXPECT_EQ(CompleteReward::instance.get(), &w.get<CompleteReward>("B"));
    w.frames(2);
    EXPECT_TRUE(w.logged("CompleteReward on A: no killsText label"));
    EXPECT_TRUE(w.logged("CompleteReward on B: no TotalRewardText label"));
}

} // namespace
} // namespace garrison::testing
